/*
 * Supplies the current language, settings and partner site to the functions of WebLinks.cpp and
 * passes the resulting addresses to ShellOpen.
 */
#include "ui/WebLinks_win.h"

#include "settings/AppIni.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLib_win.h"

namespace qv {

void OpenWebPage(WebPage page) {
    ShellOpen(WebPageUrl(page, Lang));
}

bool OnlineTimerAvailable() {
    // The lambda runs only for a partner address with no readable stored answer.
    return OnlineTimerAvailable(Lang.GetText(163), BuiltWebSites().partner, SameText(Lang.Code, L"en"), Settings,
                                [](const std::wstring& url) { return FetchUrlText(url); });
}

void OpenOnlineTimer(const OnlineTimerInput& input) {
    std::wstring url = OnlineTimerLink(Lang, input);
    if (!url.empty()) ShellOpen(url);
}

} // namespace qv
