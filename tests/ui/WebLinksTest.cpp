/*
 * Checks the web addresses the program builds and the decision whether an online timer can be
 * offered. A timer becomes an OnlineTimerInput, written by hand, read from a timer line or taken
 * from the edit dialog's fields, and OnlineTimerLink turns that into one address, compared here as
 * a whole string. Page addresses and host names are checked the same way. The availability tests
 * pass in their own fetch function and an in-memory store, so no request leaves the test and the
 * kept answer can be inspected.
 */
#include "ui/WebLinks.h"

#include "core/TimerRecord.h"
#include "settings/AppIni.h"
#include "settings/MemorySettings.h"
#include "support/KxLanguages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using quorvant::OnlineTimerInput;

const std::wstring kBase = L"https://timers.test/en/";
// Base, page name and a slash, the start of every timer address below. It is built from kBase and
// so has to stay after it.
const std::wstring B = kBase + L"timer/";

DateTime At(int y, int mo, int d, int h, int mi, int s) {
    return *DateTime::FromParts(y, mo, d, h, mi, s);
}

// The sounds a link may name. Glow is written as "glow" in the address, and a sound not listed
// here is left out.
const std::vector<TKxLangSoundName>& Catalogue() {
    static const std::vector<TKxLangSoundName> sounds = {{L"", L"(None)"}, {L"Glow", L"Glow"}, {L"Bells", L"Bells"}};
    return sounds;
}

// A stopped countdown of that many seconds; with enabled left off, the link carries enabled=0 and
// the seconds.
OnlineTimerInput Countdown(int32_t length) {
    OnlineTimerInput in;
    in.length = length;
    return in;
}

// The length of -1 is what marks a date-time timer; the moment then counts instead of a duration.
OnlineTimerInput DateTimer(std::wstring label, bool light = true) {
    OnlineTimerInput in;
    in.length = -1;
    in.moment = At(2025, 12, 31, 20, 0, 0);
    in.label = std::move(label);
    in.lightTheme = light;
    return in;
}

TEST(OnlineTimerLink, BuildsTheAddressOfEachKindOfTimer) {
    OnlineTimerInput tea = Countdown(5400);
    tea.label = L"Tea";
    tea.sound = L"Glow";
    // A running countdown is told by the moment it ends: the link has date= where a stopped one
    // has enabled=0 and seconds=.
    OnlineTimerInput running = Countdown(300);
    running.enabled = true;
    running.moment = At(2026, 3, 1, 10, 5, 0);
    OnlineTimerInput fileSound = Countdown(60);
    // A file on the user's disk is not in the catalogue, so the link names no sound. The loop goes
    // with it, although repeat is set.
    fileSound.sound = L"C:\\Music\\wake.mp3";
    fileSound.repeat = true;
    OnlineTimerInput looped = Countdown(60);
    looped.sound = L"Bells";
    looped.repeat = true;
    looped.onZero = 3;
    looped.lightTheme = false;
    OnlineTimerInput restarts = Countdown(60);
    restarts.onZero = OnZero::Restart; // index 1, the lowest one the page is told
    OnlineTimerInput twoWords = Countdown(0);
    // The line break becomes a single space, and spaces are written as plus signs: Tea+time+now.
    twoWords.label = L"Tea time\r\nnow";

    // A date-time timer's label normally goes into the path. With a slash, an ampersand or a plus,
    // or from 200 characters on, it moves to title= behind the # and is encoded there; 199
    // characters still fit the path. An empty label leaves two slashes in a row. Hours are not cut
    // to two digits: 360000 seconds give 100:00:00.
    const struct {
        const char* what;
        OnlineTimerInput input;
        std::wstring expected;
    } cases[] = {
        {"stopped countdown", tea,
         B + L"#countdown=01:30:00&enabled=0&seconds=5400&title=Tea&sound=glow&loop=0&theme=0"},
        {"date-time timer", DateTimer(L"Party", false), B + L"Party/2025-12-31T20:00:00/#theme=1"},
        {"ten hours", Countdown(36000), B + L"#countdown=10:00:00&enabled=0&seconds=36000&theme=0"},
        {"five minutes", Countdown(300), B + L"#countdown=00:05:00&enabled=0&seconds=300&theme=0"},
        {"a hundred hours", Countdown(360000), B + L"#countdown=100:00:00&enabled=0&seconds=360000&theme=0"},
        {"running countdown", running, B + L"#countdown=00:05:00&date=2026-03-01T10:05:00&theme=0"},
        {"sound from a file", fileSound, B + L"#countdown=00:01:00&enabled=0&seconds=60&theme=0"},
        {"on zero and loop", looped,
         B + L"#countdown=00:01:00&enabled=0&seconds=60&onzero=3&sound=bells&loop=1&theme=1"},
        {"restarts at zero", restarts, B + L"#countdown=00:01:00&enabled=0&seconds=60&onzero=1&theme=0"},
        {"label encoded", twoWords, B + L"#countdown=00:00:00&enabled=0&seconds=0&title=Tea+time+now&theme=0"},
        {"label with a slash", DateTimer(L"A/B"), B + L"#date=2025-12-31T20:00:00&title=A%2FB&theme=0"},
        {"label with &", DateTimer(L"Tom & Ann"), B + L"#date=2025-12-31T20:00:00&title=Tom+%26+Ann&theme=0"},
        {"label with +", DateTimer(L"1+1"), B + L"#date=2025-12-31T20:00:00&title=1%2B1&theme=0"},
        {"empty label", DateTimer(L""), B + L"/2025-12-31T20:00:00/#theme=0"},
        {"199 characters", DateTimer(std::wstring(199, L'a')),
         B + std::wstring(199, L'a') + L"/2025-12-31T20:00:00/#theme=0"},
        {"200 characters", DateTimer(std::wstring(200, L'a')),
         B + L"#date=2025-12-31T20:00:00&title=" + std::wstring(200, L'a') + L"&theme=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quorvant::OnlineTimerLink(kBase, L"timer", c.input, Catalogue()), c.expected) << c.what;
}

TEST(OnlineTimerLink, IsEmptyWithoutABaseAddress) {
    EXPECT_EQ(quorvant::OnlineTimerLink(L"", L"timer", Countdown(60), Catalogue()), L"");
    TKxLang lang; // no text 163
    // This overload takes the base address from text 163 and the page name from text 164, falling
    // back to "timer" when there is no 164.
    EXPECT_EQ(quorvant::OnlineTimerLink(lang, Countdown(60)), L"");
    lang.SetText(163, kBase);
    EXPECT_EQ(quorvant::OnlineTimerLink(lang, Countdown(60)), B + L"#countdown=00:01:00&enabled=0&seconds=60&theme=0");
    lang.SetText(164, L"minuterie");
    // The 11 characters after the base are "minuterie/#": nine letters, the slash and the #.
    EXPECT_EQ(quorvant::OnlineTimerLink(lang, Countdown(60)).substr(0, kBase.size() + 11), kBase + L"minuterie/#");
}

TEST(OnlineTimerLink, TakesItsInputsFromATimerLine) {
    TTimerRecord r;
    r.AlarmTime = At(2026, 5, 4, 7, 30, 0);
    r.CountdownSeconds = 90;
    r.RemainingSeconds = 90;
    r.Enabled = true;
    r.Label = L"Eggs";
    r.Sound = L"Glow";
    r.SoundLoop = true;
    r.OnZeroOccurs = 2;
    // The record goes through its text line and back, so a field lost in either direction shows up
    // in the checks below.
    const OnlineTimerInput in = quorvant::OnlineTimerInputFromLine(FormatTimerLine(r), false);
    EXPECT_TRUE(in.enabled);
    EXPECT_EQ(in.length, 90);
    EXPECT_EQ(in.moment, r.AlarmTime);
    EXPECT_EQ(in.label, L"Eggs");
    EXPECT_EQ(in.sound, L"Glow");
    EXPECT_TRUE(in.repeat);
    EXPECT_EQ(in.onZero, 2);
    EXPECT_FALSE(in.lightTheme);
    EXPECT_EQ(quorvant::OnlineTimerLink(kBase, L"timer", in, Catalogue()),
              B + L"#countdown=00:01:30&date=2026-05-04T07:30:00&onzero=2&title=Eggs&sound=glow&loop=1&theme=1");
}

TEST(OnlineTimerLink, TakesItsInputsFromTheEditDialog) {
    const DateTime now = At(2026, 5, 4, 7, 30, 0);
    quorvant::OnlineTimerEditorFields f;
    f.hours = 1;
    f.minutes = 30;
    f.label = L"Tea";
    f.storedSound = L"Glow";
    OnlineTimerInput in = quorvant::OnlineTimerInputFromEditor(f, now, true);
    EXPECT_FALSE(in.enabled);
    EXPECT_EQ(in.length, 5400);
    // The end is counted from now: 7:30 plus 5400 seconds is 9:00.
    EXPECT_EQ(in.moment, At(2026, 5, 4, 9, 0, 0));
    EXPECT_EQ(quorvant::OnlineTimerLink(kBase, L"timer", in, Catalogue()),
              B + L"#countdown=01:30:00&enabled=0&seconds=5400&title=Tea&sound=glow&loop=0&theme=0");

    // The hours and minutes from above stay filled in and must be ignored once the countdown is
    // off; the length becomes -1 and the date is used.
    f.countdown = false;
    f.date = At(2025, 12, 31, 20, 0, 0);
    f.label = L"Party";
    in = quorvant::OnlineTimerInputFromEditor(f, now, false);
    EXPECT_EQ(in.length, -1);
    EXPECT_EQ(quorvant::OnlineTimerLink(kBase, L"timer", in, Catalogue()), B + L"Party/2025-12-31T20:00:00/#theme=1");
}

TEST(WebPageUrl, EveryPageWithItsLanguageQuery) {
    const quorvant::WebSites sites{L"https://p.test/", L"https://s.test/", L"https://partner.test/", L"Pkg_123"};
    TKxLang english, german, germanStore;
    // The language query comes from text 1001 without its dollar sign, so $07 gives hlang=07.
    // English has no such text here and gets no query. The store edition adds "&app", and its Rate
    // page is a store address made from the package family alone.
    german.SetText(1001, L"$07");
    germanStore.SetText(1001, L"$07");
    germanStore.StoreEdition = true;
    using P = quorvant::WebPage;
    const struct {
        P page;
        // A reference, so the languages above have to outlive the table.
        const TKxLang& lang;
        std::wstring expected;
    } cases[] = {
        {P::Help, english, L"https://p.test/countdownclock/"},
        {P::Help, germanStore, L"https://p.test/countdownclock/?hlang=07&app"},
        {P::HomePage, german, L"https://p.test/?hlang=07"},
        {P::Donate, germanStore, L"https://p.test/donate/?hlang=07&app"},
        {P::Sibling, german, L"https://s.test/advanced-timer/?hlang=07"},
        {P::Rate, germanStore, L"ms-windows-store:REVIEW?PFN=Pkg_123"},
        // The wake-up help is never marked as coming from the store edition.
        {P::WakeTimersHelp, germanStore, L"https://p.test/waketimers/?hlang=07"},
    };
    for (const auto& c : cases) EXPECT_EQ(quorvant::WebPageUrl(c.page, c.lang, sites), c.expected);
}

TEST(WebPageUrl, BuiltSitesAreSecureAndEndWithASlash) {
    const quorvant::WebSites& s = quorvant::BuiltWebSites();
    for (const std::wstring& site : {s.product, s.sibling, s.partner}) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The closing slash matters because page paths such as "donate/" are appended
        // directly.
        EXPECT_EQ(site.rfind(L"https://", 0), 0u);
        EXPECT_EQ(site.back(), L'/');
    }
    EXPECT_FALSE(s.storePackageFamily.empty());
}

TEST(UrlHost, IsTheLowerCaseHostWithoutPortOrUser) {
    EXPECT_EQ(quorvant::UrlHost(L"https://Timer.Example.org:8080/a/b"), L"timer.example.org");
    EXPECT_EQ(quorvant::UrlHost(L"http://user@host.test?x"), L"host.test");
    // Without a scheme there is no host to find, even if the text looks like one.
    EXPECT_EQ(quorvant::UrlHost(L"host.test/a"), L"");
}

class OnlineTimerAvailability : public ::testing::Test {
protected:
    const std::wstring partner = L"https://partner.test/";
    const std::wstring partnerBase = L"https://partner.test/en/";
    // The settings own the backend; this pointer only looks into it. It must be declared before
    // them, as they are built from it.
    MemorySettingsBackend* backend = new MemorySettingsBackend;
    TAppIni settings{std::unique_ptr<SettingsBackend>(backend)};
    int fetches = 0;
    std::wstring lastUrl, answer = L"yes";

    // A null store here means the fixture's own settings, so the test without any store has to
    // call the function directly.
    bool Available(std::wstring_view base, bool english = true, TAppIni* store = nullptr) {
        return quorvant::OnlineTimerAvailable(base, partner, english, store ? store : &settings,
                                        [this](const std::wstring& url) {
                                            ++fetches;
                                            lastUrl = url;
                                            return answer;
                                        });
    }
};

TEST_F(OnlineTimerAvailability, OwnAddressesNeedNoPartnerAndNoAddressMeansNone) {
    EXPECT_FALSE(Available(L""));
    EXPECT_TRUE(Available(L"https://quorvant.test/timer-page/", false));
    EXPECT_TRUE(Available(L"https://notpartner.test/", false)); // a host that only ends like the partner's
    EXPECT_EQ(fetches, 0);
    // Own addresses are decided without asking, so no answer is written that a partner address
    // would later read.
    EXPECT_FALSE(backend->ValueExists(L"TMainFormInfo"));
}

TEST_F(OnlineTimerAvailability, PartnerIsAskedOnceAndItsAnswerKept) {
    EXPECT_TRUE(Available(partnerBase));
    EXPECT_EQ(lastUrl, partnerBase + L"check-btn/");
    EXPECT_EQ(settings.ReadBool(L"TMainFormInfo", false), true);
    answer = L"no";
    // The fetch would now say no, so the yes can only come from the store. The www host counts as
    // the partner's too and shares the one kept answer.
    EXPECT_TRUE(Available(L"https://www.partner.test/en/"));
    EXPECT_EQ(fetches, 1);
}

TEST_F(OnlineTimerAvailability, PartnerAnswersOtherThanYesAndFailuresCountAsNo) {
    for (const wchar_t* reply : {L"", L"no", L"yes please", L"YES"}) {
        // Removes the kept answer, since otherwise the next reply would not be asked for at all.
        backend->DeleteValue(L"TMainFormInfo");
        answer = reply;
        EXPECT_FALSE(Available(partnerBase)) << reply;
        EXPECT_TRUE(backend->ValueExists(L"TMainFormInfo"));
        // Read with true as the default, so false proves that a no was stored and is not just the
        // value for a missing entry.
        EXPECT_FALSE(settings.ReadBool(L"TMainFormInfo", true));
    }
    backend->DeleteValue(L"TMainFormInfo");
    // A line ending after the yes is accepted, while more words or capitals, as above, are not.
    answer = L"yes\r\n";
    EXPECT_TRUE(Available(partnerBase));
}

TEST_F(OnlineTimerAvailability, PartnerOnlyInEnglishAndWithASettingsStore) {
    EXPECT_FALSE(Available(partnerBase, false));
    EXPECT_FALSE(
        quorvant::OnlineTimerAvailable(partnerBase, partner, true, nullptr, [](const std::wstring&) { return L"yes"; }));
    EXPECT_EQ(fetches, 0);
    // Even a kept yes does not open the partner's timer in another language.
    backend->WriteBool(L"TMainFormInfo", true);
    EXPECT_FALSE(Available(partnerBase, false));
}

TEST_F(OnlineTimerAvailability, ADamagedAnswerIsAskedAgain) {
    // Text that is neither a yes nor a no counts as no answer, so the partner is asked once more.
    backend->WriteString(L"TMainFormInfo", L"garbage");
    EXPECT_TRUE(Available(partnerBase));
    EXPECT_EQ(fetches, 1);
}

} // namespace
