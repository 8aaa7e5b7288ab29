// The program's own message box, and the application's exception handler.
#pragma once

#include "alarm/SoundEngine.h"
#include "core/ListCommands.h"

#include <optional>
#include <string>

class TKxLang;

// Shown with the error, warning or question icon and sound; owned by the active form. A box whose
// key (the text itself when no key is given) the user asked not to see again answers OK at once.
void ShowErrorBox(const std::wstring& text);
void ShowWarningBox(const std::wstring& text);
bool AskOkCancel(const std::wstring& text, const std::wstring& key);

// The list commands' questions and the sound engine's warnings, in those boxes.
class MessageBoxes : public Confirmation, public WarningSink {
public:
    bool AskOkCancel(const std::wstring& text, const std::wstring& key) override { return ::AskOkCancel(text, key); }
    void ShowWarning(const std::wstring& text) override { ShowWarningBox(text); }
};

// Every exception that escapes an event handler ends here: with DEBUG it is logged, and a message
// that begins with a blank is shown, trimmed, in the error box. Others are dropped.
void InstallApplicationExceptionHandler();

// Portable pieces, tested natively.
std::wstring CutToFourLines(const std::wstring& text); // cut before the fourth CR
std::wstring OkCountdownCaption(const TKxLang& lang, const std::wstring& okCaption, int secondsLeft);

struct ExceptionReport {
    std::optional<std::wstring> logLine;   // for the debug log
    std::optional<std::wstring> shownText; // for the error box
};
ExceptionReport ReportForException(const std::wstring& message, bool debugMode);
