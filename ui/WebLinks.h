// The web pages the program opens, and the online timer: a web page showing the same timer when
// its address carries the timer's data.
#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TAppIni;
class TKxLang;
struct TKxLangSoundName;

namespace qv {

// The hosts as the build sets them (support/CMakeLists.txt); each ends with "/".
struct WebSites {
    std::wstring product, sibling, partner, storePackageFamily;
};
const WebSites& BuiltWebSites();

enum class WebPage { Help, HomePage, Donate, Sibling, Rate, WakeTimersHelp };

// The address of page; lang gives the language query (and the store edition flag).
std::wstring WebPageUrl(WebPage page, const TKxLang& lang, const WebSites& sites = BuiltWebSites());

// What the online timer shows of a timer, from a timer line or from the edit dialog's fields.
struct OnlineTimerInput {
    bool enabled = false;
    int32_t length = -1; // countdown seconds; -1 for a date-time timer
    DateTime moment;     // the alarm moment (a running countdown's zero moment)
    std::wstring label;
    std::wstring sound; // stored name
    bool repeat = false;
    int32_t onZero = 0;
    bool lightTheme = true;
};
OnlineTimerInput OnlineTimerInputFromLine(std::wstring_view line, bool lightTheme);

// The edit dialog's fields: a countdown of hours, minutes and seconds from now, or the date edit's
// moment. What is entered there is never a running timer.
struct OnlineTimerEditorFields {
    bool countdown = true;
    int64_t hours = 0, minutes = 0, seconds = 0;
    DateTime date;
    std::wstring label;
    std::wstring storedSound; // SoundStoredName of the sound box's text
    bool repeat = false;
    int32_t onZero = 0;
};
OnlineTimerInput OnlineTimerInputFromEditor(const OnlineTimerEditorFields& fields, DateTime now, bool lightTheme);

// base: the language's online timer address (empty: no online timer, and an empty result);
// pathWord: the page's path word ("timer"); builtInSounds: the sound catalogue, whose stored names
// are passed on to the page.
std::wstring OnlineTimerLink(std::wstring_view base, std::wstring_view pathWord, const OnlineTimerInput& input,
                             const std::vector<TKxLangSoundName>& builtInSounds);
// The same with the base address, path word and catalogue of lang.
std::wstring OnlineTimerLink(const TKxLang& lang, const OnlineTimerInput& input);

// Whether the online timer is offered. An address on the partner site needs English, a settings
// store and the partner's "yes", asked once through fetch and kept in "TMainFormInfo".
bool OnlineTimerAvailable(std::wstring_view base, std::wstring_view partnerSite, bool english, TAppIni* settings,
                          const std::function<std::wstring(const std::wstring& url)>& fetch);

// The host of an address ("Example.org" of "https://Example.org:8080/a"), lower case.
std::wstring UrlHost(std::wstring_view url);

} // namespace qv
