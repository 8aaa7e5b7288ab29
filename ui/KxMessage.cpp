#include "ui/KxMessage.h"

#include "support/KxLanguages.h"
#include "support/KxLib.h"

// The loop looks for the fourth CR: "a\rb\rc\rd\re" becomes "a\rb\rc\rd", while text with three or
// fewer CRs comes back whole.
std::wstring CutToFourLines(const std::wstring& text) {
    size_t pos = std::wstring::npos;
    for (int n = 0; n < 4; ++n) {
        pos = text.find(L'\r', pos == std::wstring::npos ? 0 : pos + 1);
        if (pos == std::wstring::npos) return text;
    }
    return text.substr(0, pos);
}

std::wstring OkCountdownCaption(const TKxLang& lang, const std::wstring& okCaption, int secondsLeft) {
    return secondsLeft > 0 ? lang.WithParentheses(okCaption, std::to_wstring(secondsLeft)) : okCaption;
}

ExceptionReport ReportForException(const std::wstring& message, bool debugMode) {
    ExceptionReport report;
    // The platform's description of an exception is cut at 1024 characters.
    if (debugMode) report.logLine = L"Exception : " + message.substr(0, 1024);
    // " Disk full" is shown as "Disk full"; "Disk full" leaves shownText unset.
    if (!message.empty() && message[0] == L' ') report.shownText = Trim(message);
    return report;
}
