// The language files the program ships: each one parses, is offered, and carries exactly the
// texts of the English file with the placeholders and rules the program relies on.
#include "support/KxLanguages.h"

#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// Base of the tests below: it gathers the codes of the shipped files and the parsed English file
// once per test, and the tests then walk the codes and hold each file against the English one.
class ShippedLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ShippedLangsFolder();
        // A skip in SetUp also keeps the test body from running, so the tests can rely on a folder
        // being there.
        if (folder.empty()) GTEST_SKIP() << "QUORVANT_SOURCE_DIR is not set";
        // The code is the file name without its four-character ending: "de.txt" gives "de".
        for (const std::wstring& file : FindFiles(folder, L"*.txt")) codes.push_back(file.substr(0, file.size() - 4));
        // With no codes the loops in the tests would have nothing to check and would pass.
        ASSERT_FALSE(codes.empty()) << "no language files in " << WideToUtf8(folder);
        english = Parsed(L"en");
    }
    // The entries of one file alone.
    std::map<int32_t, std::wstring> Parsed(const std::wstring& code) {
        std::optional<std::string> bytes = ReadFileBytes(JoinPath(folder, code + L".txt"));
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. An
        // unreadable file is reported and then parsed as empty text.
        EXPECT_TRUE(bytes) << WideToUtf8(code);
        TKxLang lang;
        lang.LayOver(DecodeText(bytes.value_or("")).text);
        std::map<int32_t, std::wstring> texts;
        // If a number occurs twice among the items, the later text replaces the earlier one.
        for (const auto& item : lang.Items) texts[item.Id] = item.Text;
        return texts;
    }
    std::wstring folder;
    std::vector<std::wstring> codes;
    std::map<int32_t, std::wstring> english;
};

// Collects what a translation must keep: the markers %1 to %9, and each line break as "##". A
// multiset ignores order but counts repeats, so "%2 of %1" matches "%1 of %2" while a doubled %1
// does not match a single one.
std::multiset<std::wstring> Placeholders(const std::wstring& text) {
    std::multiset<std::wstring> found;
    // Written as i + 1 < size so that an empty text gives no turn; size() - 1 would wrap round to
    // a huge number.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') found.insert(text.substr(i, 2));
    for (size_t i = text.find(L"\r\n"); i != std::wstring::npos; i = text.find(L"\r\n", i + 2)) found.insert(L"##");
    return found;
}

TEST_F(ShippedLanguages, EveryFileIsOfferedWithItsLanguageIdentifier) {
    // Each file is found by the system language it is written for.
    const std::map<std::wstring, int32_t> systems = {
        {L"en", 0x0409}, {L"de", 0x0407}, {L"fr", 0x040C}, {L"es", 0x0C0A}, {L"it", 0x0410}, {L"pt", 0x0416},
        {L"pl", 0x0415}, {L"ru", 0x0419}, {L"ua", 0x0422}, {L"cn", 0x0804}, {L"tw", 0x0404}, {L"jp", 0x0411},
        {L"ko", 0x0412}, {L"du", 0x0413}, {L"se", 0x041D}, {L"cz", 0x0405}, {L"tr", 0x041F}, {L"ar", 0x0401},
        {L"dk", 0x0406}, {L"fi", 0x040B}, {L"gr", 0x0408}, {L"hu", 0x040E}, {L"no", 0x0414}};
    std::vector<TKxLangListItem> offered = ScanLanguageFolder(folder);
    EXPECT_EQ(offered.size(), codes.size());
    for (const std::wstring& code : codes) {
        SCOPED_TRACE(WideToUtf8(code));
        std::optional<std::string> bytes = ReadFileBytes(JoinPath(folder, code + L".txt"));
        ASSERT_TRUE(bytes);
        // These three bytes are the UTF-8 byte order mark, which each file must start with.
        EXPECT_EQ(bytes->substr(0, 3), "\xEF\xBB\xBF");
        ASSERT_TRUE(systems.count(code)) << "not one of the program's language codes";
        int32_t id = NormalizeSystemLangId(systems.at(code));
        int index = FindLanguageIn(offered, id);
        // Stops here on a negative index, which must not be used to reach into the list below.
        ASSERT_GE(index, 0);
        EXPECT_EQ(offered[index].Code, code);
        EXPECT_FALSE(offered[index].Name.empty());
    }
}

TEST_F(ShippedLanguages, EveryFileHasExactlyTheEnglishNumbers) {
    // Asked with count, since operator[] would add an empty entry for a number that is not there.
    ASSERT_EQ(english.count(163), 0u) << "the online timer stays hidden for now";
    EXPECT_EQ(english[1000], L"English");
    EXPECT_EQ(english[1001], L"$09");
    for (const std::wstring& code : codes) {
        SCOPED_TRACE(WideToUtf8(code));
        std::map<int32_t, std::wstring> texts = Parsed(code);
        for (const auto& [id, text] : english) {
            // Must come before texts[id], which would create the missing entry.
            ASSERT_TRUE(texts.count(id)) << "missing " << id;
            EXPECT_EQ(Placeholders(texts[id]), Placeholders(text)) << id;
            // Only the English file may leave a text empty.
            if (code != L"en") {
                EXPECT_FALSE(texts[id].empty()) << id;
            }
        }
        // The other direction: together with the loop above, both files must hold the same set of
        // numbers.
        for (const auto& [id, text] : texts) EXPECT_TRUE(english.count(id)) << "not in en.txt: " << id;
    }
}

TEST_F(ShippedLanguages, TextsFitTheWayTheProgramUsesThem) {
    for (const std::wstring& code : codes) {
        SCOPED_TRACE(WideToUtf8(code));
        // A new object for each language, so that no text of the previous one can stand in for a
        // missing text.
        TKxLang lang;
        lang.Load(code, folder);
        lang.Refresh();
        // Labels that get the language's colon appended must not bring their own.
        for (int32_t id : {68, 86, 87, 88, 168}) {
            // The empty check protects back(). Both the ordinary colon and the full-width one
            // (U+FF1A) are refused.
            std::wstring text = lang.GetText(id);
            EXPECT_TRUE(text.empty() || (text.back() != L':' && text.back() != L'\uff1a')) << id;
        }
        // A sound's display name is played as a catalogue name, so it must not look like a path, and
        // it maps back to its stored name, so it must be unique.
        std::set<std::wstring> sounds;
        for (int32_t id = 139; id <= 162; ++id) {
            std::wstring name = lang.GetText(id);
            EXPECT_EQ(name.find_first_of(L".\\/:"), std::wstring::npos) << id;
            // insert() reports false when the name is already in the set.
            EXPECT_TRUE(sounds.insert(name).second) << "duplicate sound name " << id;
        }
        // The relabelling on a language switch finds unit words after "10" and a separator.
        std::wstring seconds = lang.CountText(10, lang.SecondWord, lang.SecondsWord);
        EXPECT_EQ(seconds.substr(0, 2), L"10");
        // What follows "10" must be more than a separator: " seconds" leaves "seconds" after Trim,
        // a lone space leaves nothing.
        EXPECT_FALSE(Trim(seconds.substr(2)).empty());
        EXPECT_FALSE(lang.ListSeparator.empty());
        EXPECT_EQ(lang.MinAbbrev.find(L".."), std::wstring::npos);
    }
}

TEST_F(ShippedLanguages, UnitWordsAreThoseOfThePluralTables) {
    // The numbers pick different plural forms: 2 and 3 take the "few" form, 5 and 25 the "many"
    // form, and Ukrainian 21 goes back to the singular because it ends in 1.
    struct Case {
        const wchar_t* code;
        int64_t n;
        const wchar_t *day, *hour, *minute, *second;
    } cases[] = {
        {L"ru", 2, L"2 \u0434\u043d\u044f", L"2 \u0447\u0430\u0441\u0430", L"2 \u043c\u0438\u043d\u0443\u0442\u044b",
         L"2 \u0441\u0435\u043a\u0443\u043d\u0434\u044b"},
        {L"ru", 5, L"5 \u0434\u043d\u0435\u0439", L"5 \u0447\u0430\u0441\u043e\u0432",
         L"5 \u043c\u0438\u043d\u0443\u0442", L"5 \u0441\u0435\u043a\u0443\u043d\u0434"},
        {L"ua", 2, L"2 \u0434\u043d\u0456", L"2 \u0433\u043e\u0434\u0438\u043d\u0438",
         L"2 \u0445\u0432\u0438\u043b\u0438\u043d\u0438", L"2 \u0441\u0435\u043a\u0443\u043d\u0434\u0438"},
        {L"ua", 21, L"21 \u0434\u0435\u043d\u044c", L"21 \u0433\u043e\u0434\u0438\u043d\u0430",
         L"21 \u0445\u0432\u0438\u043b\u0438\u043d\u0430", L"21 \u0441\u0435\u043a\u0443\u043d\u0434\u0430"},
        {L"pl", 3, L"3 dni", L"3 godziny", L"3 minuty", L"3 sekundy"},
        {L"pl", 25, L"25 dni", L"25 godzin", L"25 minut", L"25 sekund"},
    };
    for (const auto& c : cases) {
        // A language that is not in the folder is passed over here.
        if (std::find(codes.begin(), codes.end(), c.code) == codes.end()) continue;
        TKxLang lang;
        lang.Load(c.code, folder);
        lang.Refresh();
        // The same two words go in for each number, yet Russian expects different plurals for 2
        // and 5, so the form must depend on the language and the number.
        EXPECT_EQ(lang.CountText(c.n, lang.DayWord, lang.DaysWord), c.day);
        EXPECT_EQ(lang.CountText(c.n, lang.HourWord, lang.HoursWord), c.hour);
        EXPECT_EQ(lang.CountText(c.n, lang.MinuteWord, lang.MinutesWord), c.minute);
        EXPECT_EQ(lang.CountText(c.n, lang.SecondWord, lang.SecondsWord), c.second);
    }
}

} // namespace
