// Opening the program's web pages and the online timer in the user's browser.
#pragma once

#include "ui/WebLinks.h"

namespace qv {

void OpenWebPage(WebPage page);
// For the current language, settings store and partner site.
bool OnlineTimerAvailable();
// Does nothing when the language has no online timer address.
void OpenOnlineTimer(const OnlineTimerInput& input);

} // namespace qv
