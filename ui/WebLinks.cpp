/*
 * Turns a page choice or a timer into a web address and decides whether the online timer can be
 * offered. A timer, read from a stored line or from the edit dialog's fields, first becomes one
 * common input record, and the link builder works from that record alone, so both sources yield
 * the same address forms. The sign of the length picks between the date-time and the countdown
 * form. The availability check is separate: it compares hosts and, for the partner's host, keeps a
 * yes or no in the settings.
 */
#include "ui/WebLinks.h"

#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "settings/AppIni.h"
#include "support/AppError.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/Sites.h"

namespace qv {

namespace {

// Settings key of the partner's answer. Under another key a stored answer would not be found and
// the partner would be asked again.
constexpr wchar_t kPartnerAnswer[] = L"TMainFormInfo";

// Lengths as the page counts them: UTF-16 units, whatever the width of wchar_t here.
size_t Utf16Length(std::wstring_view text) {
    // A character above U+FFFF counts 2 in a 32-bit wchar_t; in a 16-bit one its two surrogates
    // count 1 each, so the sum is the same.
    size_t n = 0;
    for (wchar_t c : text) n += (static_cast<uint32_t>(c) >> 16) != 0 ? 2 : 1;
    return n;
}

// The comparison is exact, including case. A name outside the catalogue, such as a user's own
// sound, is thus left out of the link.
bool IsBuiltInSound(const std::vector<TKxLangSoundName>& catalogue, const std::wstring& stored) {
    if (stored.empty()) return false;
    for (const auto& s : catalogue)
        if (s.StoredName == stored) return true;
    return false;
}

} // namespace

const WebSites& BuiltWebSites() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid as a default argument.
    static const WebSites sites{QV_PRODUCT_SITE, QV_SIBLING_SITE, QV_PARTNER_SITE, QV_STORE_PACKAGE_FAMILY};
    return sites;
}

std::wstring WebPageUrl(WebPage page, const TKxLang& lang, const WebSites& sites) {
    switch (page) {
    case WebPage::Help:
        return sites.product + L"countdownclock/" + lang.UrlLanguageParam(true);
    case WebPage::HomePage:
        return sites.product + lang.UrlLanguageParam(true);
    case WebPage::Donate:
        return sites.product + L"donate/" + lang.UrlLanguageParam(true);
    case WebPage::Sibling:
        return sites.sibling + L"advanced-timer/" + lang.UrlLanguageParam(true);
    case WebPage::Rate:
        return L"ms-windows-store:REVIEW?PFN=" + sites.storePackageFamily;
    case WebPage::WakeTimersHelp:
        return sites.product + L"waketimers/" + lang.UrlLanguageParam(false);
    }
    // Reached only with a value outside the enumeration.
    return {};
}

OnlineTimerInput OnlineTimerInputFromLine(std::wstring_view line, bool lightTheme) {
    OnlineTimerInput in;
    in.enabled = ReadEnabled(line);
    in.length = ReadCountdownSeconds(line);
    in.moment = ReadAlarmTime(line);
    in.label = ReadLabel(line);
    in.sound = ReadSound(line);
    in.repeat = ReadSoundLoop(line);
    in.onZero = ReadOnZeroOccurs(line);
    in.lightTheme = lightTheme;
    return in;
}

OnlineTimerInput OnlineTimerInputFromEditor(const OnlineTimerEditorFields& f, DateTime now, bool lightTheme) {
    OnlineTimerInput in;
    // Makes OnlineTimerLink send a countdown's duration instead of its zero moment.
    in.enabled = false;
    if (f.countdown) {
        in.length = CountdownFromParts(f.hours, f.minutes, f.seconds);
        in.moment = now.AddSeconds(f.hours * 3600 + f.minutes * 60 + f.seconds);
    } else {
        // A negative length selects the date-time form in OnlineTimerLink.
        in.length = -1;
        in.moment = f.date;
    }
    in.label = f.label;
    in.sound = f.storedSound;
    in.repeat = f.repeat;
    in.onZero = f.onZero;
    in.lightTheme = lightTheme;
    return in;
}

std::wstring OnlineTimerLink(std::wstring_view base, std::wstring_view pathWord, const OnlineTimerInput& in,
                             const std::vector<TKxLangSoundName>& builtInSounds) {
    if (base.empty()) return {};
    std::wstring url = std::wstring(base) + std::wstring(pathWord) + L"/";
    const std::wstring theme = in.lightTheme ? L"0" : L"1";
    const std::wstring title = EncodeUrlParam(in.label);

    // Any negative length (a damaged line) counts as a date-time timer rather than a negative countdown.
    if (in.length < 0) {
        // A label of 199 units without those characters goes into the path; one of 200 goes into
        // the fragment.
        const std::wstring moment = IsoDateTimeText(in.moment);
        // The page's path form cannot carry these characters; the fragment form can.
        if (Utf16Length(in.label) >= 200 || in.label.find_first_of(L"&/+") != std::wstring::npos)
            return url + L"#date=" + moment + L"&title=" + title + L"&theme=" + theme;
        return url + title + L"/" + moment + L"/#theme=" + theme;
    }

    const SplitTime t = SplitSeconds(in.length);
    // Hours get at least two digits but may have more: 5 gives "05", 100 gives "100".
    url += L"#countdown=" + std::wstring(t.hours <= 9 ? L"0" : L"") + std::to_wstring(t.hours) + L":" +
           TwoDigits(t.minutes) + L":" + TwoDigits(t.seconds);
    // A running countdown is tied to its zero moment, a stopped one to its duration: 1 h 2 min 3 s
    // gives seconds=3723.
    if (in.enabled)
        url += L"&date=" + IsoDateTimeText(in.moment);
    else
        url += L"&enabled=0&seconds=" + std::to_wstring(t.hours * 3600 + t.minutes * 60 + t.seconds);
    if (in.onZero > 0) url += L"&onzero=" + std::to_wstring(in.onZero);
    if (!in.label.empty()) url += L"&title=" + title;
    // The loop flag is sent only together with a sound.
    if (IsBuiltInSound(builtInSounds, in.sound))
        url += L"&sound=" + LowerCase(in.sound) + L"&loop=" + (in.repeat ? L"1" : L"0");
    return url + L"&theme=" + theme;
}

std::wstring OnlineTimerLink(const TKxLang& lang, const OnlineTimerInput& input) {
    return OnlineTimerLink(lang.GetText(163), lang.GetText(164, L"timer"), input, lang.SoundNames);
}

std::wstring UrlHost(std::wstring_view url) {
    size_t scheme = url.find(L"://");
    if (scheme == std::wstring_view::npos) return {};
    std::wstring_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of(L"/?#"));
    if (size_t at = rest.rfind(L'@'); at != std::wstring_view::npos) rest.remove_prefix(at + 1);
    rest = rest.substr(0, rest.find(L':'));
    std::wstring host;
    for (wchar_t c : rest) host += (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return host;
}

bool OnlineTimerAvailable(std::wstring_view base, std::wstring_view partnerSite, bool english, TAppIni* settings,
                          const std::function<std::wstring(const std::wstring& url)>& fetch) {
    if (base.empty()) return false;
    const std::wstring host = UrlHost(base), partner = UrlHost(partnerSite);
    const bool onPartner =
        !partner.empty() && (host == partner || (host.size() > partner.size() && host.ends_with(L"." + partner)));
    if (!onPartner) return true;
    if (!english || !settings) return false;
    try {
        // Checking for existence first tells a stored "no" from a question never asked.
        if (settings->ValueExists(kPartnerAnswer)) return settings->ReadBool(kPartnerAnswer, false);
    } catch (const AppError&) {
        // A damaged answer is asked again and overwritten.
    }
    // A failed fetch gives an empty answer: "no", kept like any other so the partner is not asked
    // at every start. A trailing line break of the page does not change the answer.
    const bool yes = fetch && Trim(fetch(std::wstring(base) + L"check-btn/")) == L"yes";
    try {
        settings->WriteBool(kPartnerAnswer, yes);
    } catch (const AppError&) {
        // Not stored: asked again at the next start.
    }
    return yes;
}

} // namespace qv
