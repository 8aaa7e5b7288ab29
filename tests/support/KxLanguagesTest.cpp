/*
 * Pins how language files become the texts that a TKxLang hands out. File texts are laid over each
 * other, English first and the translation above it, into one ordered list of numbered items.
 * Lookups, plural forms, colons and control captions draw on that list and fall back to a default
 * or the present caption where a number is missing. The cached words follow the list when Refresh
 * runs, so it comes after loading. Parsing tests go through Laid and ItemsOf, while the
 * LanguageFolder tests write real files and go through Load and the folder scan.
 */
#include "support/KxLanguages.h"

#include "support/AppError.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// A language object of the given code (loaded from an empty folder, which sets the code's script
// rules) with the given file texts laid over each other, as Load does.
TKxLang Laid(std::initializer_list<std::wstring_view> files, const wchar_t* code = L"xx") {
    ScratchFolder empty;
    TKxLang lang;
    // Load has to come before LayOver, because it starts the list afresh and would drop whatever
    // had been laid before.
    lang.Load(code, empty.Path());
    for (std::wstring_view file : files) lang.LayOver(file);
    return lang;
}

// Keeps the list order, so a comparison with expected pairs fails on a wrong position as well as
// on a wrong text.
std::vector<std::pair<int32_t, std::wstring>> ItemsOf(const TKxLang& lang) {
    std::vector<std::pair<int32_t, std::wstring>> out;
    for (const auto& item : lang.Items) out.emplace_back(item.Id, item.Text);
    return out;
}

// Writes the byte-order mark and then one 16-bit unit per wchar_t: U+0434 becomes 34 04, or 04 34
// when bigEndian. Where wchar_t has 32 bits the upper half is dropped, so the text must stay
// within U+FFFF.
std::string Utf16(std::wstring_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        char hi = static_cast<char>((c >> 8) & 0xFF), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(KxLanguages, LoaderLineRules) {
    using Items = std::vector<std::pair<int32_t, std::wstring>>;
    // The loader first cuts three characters, whatever they are: ";;;; header" becomes "; header",
    // and "xyz0001=Add" becomes an entry. A line opens an entry when "=" is its fifth character,
    // so "12=xyz" continues the value before it, while "abcd=x" opens an entry that is dropped
    // because its number is not one. The "##" pairs are replaced after the lines are joined: "a#"
    // and "#b" first become "a##b".
    struct Case {
        const char* what;
        const wchar_t* file;
        // Order counts here: with 2=b, 1=a, 2=c the text of 2 changes in its first place, so 2
        // still stands before 1.
        Items expected;
    } cases[] = {
        {"header loses three characters and stays a comment", L";;;; header\r\n0001=Add", {{1, L"Add"}}},
        {"header cut can reveal an entry", L"xyz0001=Add\r\n0002=Edit", {{1, L"Add"}, {2, L"Edit"}}},
        {"trailing blanks are kept", L";;;\n0058=Timer  \n", {{58, L"Timer  "}}},
        {"two continuation lines join directly; ## is a line break",
         L";;;\n0041=Good ##\nmorn\ning!",
         {{41, L"Good \r\nmorning!"}}},
        {"## split over a continuation still breaks", L";;;\n0041=a#\n#b", {{41, L"a\r\nb"}}},
        {"comments and blank lines inside a value are skipped", L";;;\n0010=a\n; note\n \t\nb", {{10, L"ab"}}},
        {"12=xyz is a continuation", L";;;\n0010=On\n12=xyz", {{10, L"On12=xyz"}}},
        {"0012= alone is an empty text", L";;;\n0012=\n0013=File", {{12, L""}, {13, L"File"}}},
        {"a short line before the first entry spoils it", L";;;\nabc\n0058=Timer\n0059=Top", {{59, L"Top"}}},
        {"a number that is not one drops the entry", L";;;\nabcd=x\n0001=Add", {{1, L"Add"}}},
        {"text 138 loses its double quotes", L";;;\n0138=\", \"", {{138, L", "}}},
        {"a repeated number keeps its first place", L";;;\n0002=b\n0001=a\n0002=c", {{2, L"c"}, {1, L"a"}}},
        {"lone CR and LF end lines too", L";;;\r0001=a\r0002=b\n0003=c", {{1, L"a"}, {2, L"b"}, {3, L"c"}}},
        {"nothing but a header", L"ab", {}},
    };
    // A file shorter than the three characters of the cut, such as "ab", has to give an empty list
    // without reading past its end.
    for (const auto& c : cases) EXPECT_EQ(ItemsOf(Laid({c.file})), c.expected) << c.what;
}

TEST(KxLanguages, TranslationLaysOverEnglish) {
    TKxLang lang = Laid({L";;;\n0058=Timer\n0006=Copy\n0012=Help", L";;;\n0012=\n0200=Neu\n0006=Kopie"});
    // English order first, replaced in place; new numbers appended; an empty text replaces English.
    EXPECT_EQ(ItemsOf(lang),
              (std::vector<std::pair<int32_t, std::wstring>>{{58, L"Timer"}, {6, L"Kopie"}, {12, L""}, {200, L"Neu"}}));
    // An item with an empty text is still an item, so the default is not used; 99 has no item and
    // gets it.
    EXPECT_EQ(lang.GetText(12, L"Help"), L"");
    EXPECT_EQ(lang.GetText(99, L"fallback"), L"fallback");
    // The three English items hold the indexes 0 to 2, so the first new number of the translation
    // lands at 3.
    EXPECT_EQ(lang.IndexOfId(200), 3);
    EXPECT_EQ(lang.IndexOfId(99), -1);
}

// GoogleTest builds a new fixture object for each test, so each gets its own folder and no
// language file is carried over from another test.
class LanguageFolder : public ::testing::Test {
protected:
    // ASSERT_TRUE leaves just this helper: after a failed write the calling test is marked as
    // failed but runs on.
    void Write(const std::wstring& name, std::string_view bytes) {
        ASSERT_TRUE(WriteFileAtomic(folder.File(name), bytes));
    }
    // The mark is what makes Load read the file as UTF-8; without it the bytes would be taken in
    // the ANSI code page.
    void WriteText(const std::wstring& name, std::wstring_view text) { Write(name, EncodeUtf8WithBom(text)); }
    ScratchFolder folder;
};

TEST_F(LanguageFolder, LoadStartsFromEnglishAndKeepsItWhenTheChoiceIsMissing) {
    WriteText(L"en.txt", L";;;; English\r\n0058=Timer\r\n0006=Copy\r\n");
    WriteText(L"de.txt", L";;;; Deutsch\r\n0006=Kopie\r\n");
    TKxLang lang;
    lang.Load(L"de", folder.Path());
    EXPECT_EQ(lang.Code, L"de");
    EXPECT_EQ(lang.GetText(58), L"Timer"); // missing from the translation
    EXPECT_EQ(lang.GetText(6), L"Kopie");

    // The same object is loaded again, so "Copy" instead of "Kopie" shows that the German texts
    // are gone. The code stays "cn" although no file was found, and the script rules follow the
    // code.
    lang.Load(L"cn", folder.Path()); // no such file
    EXPECT_EQ(lang.Code, L"cn");
    EXPECT_TRUE(lang.IsCjk);
    EXPECT_EQ(lang.GetText(6), L"Copy");

    // A missing en.txt is no error either. Index -1 shows that item 58 did not survive from the
    // earlier loads.
    ASSERT_TRUE(RemoveFile(folder.File(L"en.txt")));
    lang.Load(L"de", folder.Path());
    EXPECT_EQ(lang.GetText(58, L"Timer"), L"Timer"); // only the built-in default is left
    EXPECT_EQ(lang.IndexOfId(58), -1);
}

TEST_F(LanguageFolder, ByteOrderMarksAndTheAnsiCodePage) {
    const std::wstring text = L";;;; x\r\n0001=caf\u00e9 \u0434\u0435\u043d\u044c\r\n";
    // The three marked encodings must give the same text. The ANSI row leaves the Cyrillic word
    // out, since Windows-1252 has no bytes for it.
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"UTF-8", EncodeUtf8WithBom(text), L"caf\u00e9 \u0434\u0435\u043d\u044c"},
        {"UTF-16 LE", Utf16(text, false), L"caf\u00e9 \u0434\u0435\u043d\u044c"},
        {"UTF-16 BE", Utf16(text, true), L"caf\u00e9 \u0434\u0435\u043d\u044c"},
        // Without a mark the bytes are Windows-1252 here (the native build and the rig's code page), not UTF-8.
        {"ANSI", std::string(";;;; x\r\n0001=caf\xE9\r\n"), L"caf\u00e9"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file and loads it into a new object, so a text that fails
        // to load cannot be hidden by the one before.
        Write(L"xx.txt", c.bytes);
        TKxLang lang;
        lang.Load(L"xx", folder.Path());
        EXPECT_EQ(lang.GetText(1), c.expected) << c.what;
    }
}

TEST_F(LanguageFolder, AFileThatCannotBeReadFailsTheLoadAndKeepsEnglish) {
    WriteText(L"en.txt", L";;;\r\n0058=Timer\r\n");
    WriteText(L"de.txt", L";;;\r\n0058=Zeitgeber\r\n");
    TKxLang lang;
#ifdef _WIN32
    // Share mode 0 makes every other attempt to open the file fail while this handle is open. The
    // file exists but cannot be read, which must raise AppError, whereas a missing file is passed
    // over.
    HANDLE lock = CreateFileW(folder.File(L"de.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_THROW(lang.Load(L"de", folder.Path()), AppError);
    // The lock would also keep the file from being deleted, so it ends before the test does.
    CloseHandle(lock);
#else
    std::string path = WideToUtf8(folder.File(L"de.txt"));
    // The scratch path is built with backslashes, which chmod would take as part of a file name.
    for (char& c : path)
        if (c == '\\') c = '/';
    // Mode 0 takes away all permissions, but a user such as root can read the file nevertheless.
    // The trial read finds that out and skips the test, as no failure could be provoked.
    chmod(path.c_str(), 0);
    if (ReadFileBytes(folder.File(L"de.txt"))) GTEST_SKIP() << "file permissions do not bind this user";
    EXPECT_THROW(lang.Load(L"de", folder.Path()), AppError);
#endif
    // English was laid down before the translation failed, so the object still has usable texts
    // after the exception.
    EXPECT_EQ(lang.GetText(58), L"Timer");
}

TEST_F(LanguageFolder, AFileAboveTheSizeLimitIsNeitherLoadedNorOffered) {
    WriteText(L"en.txt", L";;;\r\n1000=English\r\n1001=$09\r\n0058=Timer\r\n");
    // One long line, as a damaged or hostile file would have, after valid entries.
    auto file = [](size_t bytes) {
        // The valid entries stand in front of the padding, so a loader that read just the start of
        // an oversized file would give itself away by returning "Zeitgeber". The resize then fills
        // entry 1 with "x" up to the exact size asked for.
        std::string text = ";;;\r\n1000=Deutsch\r\n1001=$07\r\n0058=Zeitgeber\r\n0001=";
        text.resize(bytes, 'x');
        return text;
    };
    Write(L"de.txt", file(kMaxLanguageFileBytes + 1));
    TKxLang lang;
    // Being too large is handled like a missing file, not like an unreadable one: no exception,
    // and English remains.
    EXPECT_NO_THROW(lang.Load(L"de", folder.Path()));
    EXPECT_EQ(lang.GetText(58), L"Timer");
    // The scan applies the same limit as Load, so it does not offer a language whose texts would
    // then fail to appear.
    std::vector<TKxLangListItem> offered = ScanLanguageFolder(folder.Path());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Code, L"en");

    Write(L"de.txt", file(kMaxLanguageFileBytes)); // at the limit it still counts
    lang.Load(L"de", folder.Path());
    EXPECT_EQ(lang.GetText(58), L"Zeitgeber");
    EXPECT_EQ(ScanLanguageFolder(folder.Path()).size(), 2u);
}

TEST(KxLanguages, ScanReadsNameAndIdentifierFromRawLines) {
    // The scan looks for the values of 1000 and 1001 and stops once it has both. In the third row
    // B replaces A, $19 completes the pair and C is no longer read. In the fourth the empty name
    // leaves the search open, so "Name" is taken, and $22 comes too late. An identifier that does
    // not parse, such as "$zz" or "$19 " with its blank, gives 0.
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring name;
        int32_t id;
    } cases[] = {
        {"hex identifier", "h\r\n1000=Deutsch\r\n1001=$07\r\n", L"Deutsch", 7},
        {"decimal identifier", "h\n1001=1049\n1000=x", L"x", 1049},
        {"the later line wins before both are found", "h\n1000=A\n1000=B\n1001=$19\n1000=C", L"B", 0x19},
        {"an empty value does not count as found", "h\n1001=$19\n1000=\n1000=Name\n1001=$22", L"Name", 0x19},
        {"not a number", "h\n1000=A\n1001=$zz", L"A", 0},
        {"a trailing blank is part of the value", "h\n1000=A\n1001=$19 ", L"A", 0},
        {"missing identifier", "h\n1000=A", L"A", 0},
        {"a byte-order mark keeps line 1 from counting",
         "\xEF\xBB\xBF"
         "1000=A\n1001=$09",
         L"", 9},
        {"the name is UTF-8", "h\r1000=\xD0\xA0\xD1\x83\xD1\x81\r1001=$19", L"\u0420\u0443\u0441", 0x19},
    };
    for (const auto& c : cases) {
        TKxLangFileInfo info = ScanLanguageBytes(c.bytes);
        EXPECT_EQ(info.Name, c.name) << c.what;
        EXPECT_EQ(info.LangId, c.id) << c.what;
    }
}

TEST_F(LanguageFolder, ScanOffersValidFilesSortedByName) {
    Write(L"ru.txt",
          "\xEF\xBB\xBF;;;;\r\n1000=\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9\r\n1001=$19\r\n");
    // The literal is split because a hex escape takes in all hex digits that follow: "\xA7ais"
    // would read the "a" as part of the escape.
    Write(L"Fr.txt", ";;;\r\n1000=Fran\xC3\xA7"
                     "ais\r\n1001=$0C\r\n");
    Write(L"de.txt", ";;;\r\n1001=$07\r\n1000=Deutsch\r\n");
    // From here on each entry must be left out: an empty name, identifier 0, an empty code before
    // ".txt", another extension, and a folder whose name merely looks like a language file.
    Write(L"noname.txt", ";;;\r\n1000=\r\n1001=$10\r\n");
    Write(L"zero.txt", ";;;\r\n1000=Zero\r\n1001=$0\r\n");
    Write(L".txt", ";;;\r\n1000=Empty code\r\n1001=$15\r\n");
    Write(L"notes.md", ";;;\r\n1000=Markdown\r\n1001=$16\r\n");
    ASSERT_TRUE(CreateFolder(folder.File(L"folder.txt")));

    std::vector<TKxLangListItem> list = ScanLanguageFolder(folder.Path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Code, L"de");
    // The code is the file name without its extension, in the letter case of the file.
    EXPECT_EQ(list[1].Code, L"Fr");
    EXPECT_EQ(list[1].Name, L"Fran\u00e7ais");
    EXPECT_EQ(list[1].LangId, 0x0C);
    EXPECT_EQ(list[2].Code, L"ru");
    EXPECT_EQ(list[2].Name, L"\u0420\u0443\u0441\u0441\u043a\u0438\u0439");

    // A folder that does not exist gives an empty list instead of an error.
    EXPECT_TRUE(ScanLanguageFolder(folder.File(L"missing")).empty());
}

TEST(KxLanguages, FindLanguageExactThenPrimary) {
    const std::vector<TKxLangListItem> list = {
        {L"cn", 0x804, L"c"}, {L"de", 7, L"d"}, {L"en", 9, L"e"}, {L"tw", 0x404, L"t"}};
    // An exact match is tried first, then the low byte alone. 0x0807 has no item, its low byte 7
    // finds German at index 1, and the identifier itself is changed to 7. 0x1004 has the low byte
    // 4, but the two Chinese items carry 0x804 and 0x404, so nothing matches and the identifier
    // stays as it was.
    struct Case {
        int32_t langId;
        int index;
        int32_t after;
    } cases[] = {
        {0x0807, 1, 7},     // German (Switzerland) takes German and becomes 7
        {0x0804, 0, 0x804}, // exact
        {0x0404, 3, 0x404}, // exact, although cn's low byte is 4 as well
        {9, 2, 9},
        {0x0419, -1, 0x0419}, // no Russian file: unchanged
        {0x1004, -1, 0x1004}, // no item carries the bare primary 4
    };
    for (const auto& c : cases) {
        // FindLanguageIn writes to its second argument, so it gets a copy and the table row stays
        // usable for the messages.
        int32_t id = c.langId;
        EXPECT_EQ(FindLanguageIn(list, id), c.index) << std::hex << c.langId;
        EXPECT_EQ(id, c.after) << std::hex << c.langId;
    }
    // American and British English both become the bare 9, while Russian keeps its full identifier
    // here and depends on FindLanguageIn to try the bare one.
    EXPECT_EQ(NormalizeSystemLangId(0x0409), 9);
    EXPECT_EQ(NormalizeSystemLangId(0x0809), 9);
    EXPECT_EQ(NormalizeSystemLangId(0x0419), 0x0419);
}

TEST(KxLanguages, CountTextPluralRules) {
    const std::wstring den = L"\u0434\u0435\u043d\u044c", dnya = L"\u0434\u043d\u044f",
                       dney = L"\u0434\u043d\u0435\u0439";
    const std::wstring khv = L"\u0445\u0432\u0438\u043b\u0438\u043d\u0430",
                       khvy = L"\u0445\u0432\u0438\u043b\u0438\u043d\u0438",
                       khv5 = L"\u0445\u0432\u0438\u043b\u0438\u043d";
    TKxLang ru = Laid({}, L"ru"), ua = Laid({}, L"ua");
    // The last digit chooses the form unless the last two lie between 11 and 14. So 21 and 1000021
    // take the singular, 22 and 102 the form for two to four, and 11, 111 and 114 the form that 5
    // and 0 take.
    struct Case {
        int64_t n;
        std::wstring ru, ua;
    } cases[] = {
        {0, dney, khv5},   {1, den, khv},     {2, dnya, khvy},   {4, dnya, khvy},     {5, dney, khv5},
        {11, dney, khv5},  {12, dney, khv5},  {20, dney, khv5},  {21, den, khv},      {22, dnya, khvy},
        {23, dnya, khvy},  {25, dney, khv5},  {30, dney, khv5},  {100, dney, khv5},   {101, den, khv},
        {102, dnya, khvy}, {111, dney, khv5}, {114, dney, khv5}, {1000021, den, khv},
    };
    for (const auto& c : cases) {
        std::wstring n = std::to_wstring(c.n) + L" ";
        // The word itself is looked up in a table of forms. "unused" stands where a plural is
        // normally passed and would show up in the result if the table were missed.
        EXPECT_EQ(ru.CountText(c.n, den, L"unused"), n + c.ru) << c.n;
        EXPECT_EQ(ua.CountText(c.n, khv, L"unused"), n + c.ua) << c.n;
    }
    // Polish: 21 is "many", and the teens never take "few".
    TKxLang pl = Laid({}, L"pl");
    // In Polish just 1 itself takes the singular. A negative number picks its form by its size: -3
    // is written with its sign and takes the form of 3.
    struct PolishCase {
        int64_t n;
        const wchar_t* form;
    } polish[] = {{1, L"minuta"},  {2, L"minuty"},  {4, L"minuty"},  {5, L"minut"},    {12, L"minut"},
                  {14, L"minut"},  {21, L"minut"},  {22, L"minuty"}, {104, L"minuty"}, {112, L"minut"},
                  {0, L"minut"},   {-3, L"minuty"}};
    for (const auto& c : polish)
        EXPECT_EQ(pl.CountText(c.n, L"minuta", L"unused"), std::to_wstring(c.n) + L" " + c.form) << c.n;
    // A word outside the table, and a language without rules, take the given plural.
    EXPECT_EQ(ru.CountText(3, L"\u0433\u043e\u0434", L"\u043b\u0435\u0442"), L"3 \u043b\u0435\u0442");
    EXPECT_EQ(ua.CountText(3, den, L"x"), L"3 \u0434\u043d\u0456"); // Ukrainian has its own row for it
    // Without a table just the number 1 takes the first word, so 21 is plural here, unlike in
    // Russian. The Korean call passes the same word twice, which leaves the gap after the number
    // as the thing tested.
    TKxLang en = Laid({}, L"en"), ko = Laid({}, L"ko");
    en.Refresh();
    ko.Refresh();
    EXPECT_EQ(en.CountText(1, L"day", L"days"), L"1 day");
    EXPECT_EQ(en.CountText(21, L"day", L"days"), L"21 days");
    EXPECT_EQ(ko.CountText(5, L"\ubd84", L"\ubd84"), L"5\ubd84"); // no blank in Korean
}

TEST(KxLanguages, ColonsByLanguage) {
    // A colon is added when the text has none at its end: " :" in French, the full-width one in
    // Chinese, ":" in English. A text that already ends in one is left alone even if its style
    // differs, as the French "Son:" shows. An empty text stays empty, since a colon alone would
    // label nothing.
    struct Case {
        const wchar_t* code;
        const wchar_t* text;
        const wchar_t* withColon;
        const wchar_t* stripped;
    } cases[] = {
        {L"en", L"Time", L"Time:", L"Time"},
        {L"en", L"Time:", L"Time:", L"Time"},
        {L"en", L"Label :", L"Label :", L"Label "}, // only French drops the blank too
        {L"fr", L"Heure", L"Heure :", L"Heure"},
        {L"fr", L"Libell\u00e9 :", L"Libell\u00e9 :", L"Libell\u00e9"},
        {L"fr", L"Son:", L"Son:", L"Son"},
        {L"cn", L"\u65f6\u95f4", L"\u65f6\u95f4\uff1a", L"\u65f6\u95f4"},
        {L"cn", L"\u65f6\u95f4\uff1a", L"\u65f6\u95f4\uff1a", L"\u65f6\u95f4"},
        {L"jp", L"Label:", L"Label:", L"Label"},
        {L"en", L"", L"", L""},
    };
    for (const auto& c : cases) {
        TKxLang lang = Laid({}, c.code);
        // The text is stored under number 26 first, so the default "unused" must not appear in a
        // result, not even for the empty text.
        lang.SetText(26, c.text);
        EXPECT_EQ(lang.TextWithColon(26, L"unused"), c.withColon) << c.code << " " << c.text;
        EXPECT_EQ(lang.StripColon(c.text), c.stripped) << c.code << " " << c.text;
    }
    TKxLang en;
    EXPECT_EQ(en.TextWithColon(26, L"Time"), L"Time:"); // the default gets the colon too
}

TEST(KxLanguages, UrlLanguageParam) {
    struct Case {
        const wchar_t* id; // text 1001, or null for none
        // "app" needs both flags. It follows "?" when it stands alone and "&" after a language, as
        // in "?hlang=19&app". English, $09, adds no language part, and other identifiers are
        // written in upper-case hex with at least two digits: $0c gives 0C.
        bool storeEdition, withStoreFlag;
        const wchar_t* expected;
    } cases[] = {
        {nullptr, false, false, L""},         {L"$09", false, true, L""},
        {L"$09", true, true, L"?app"},        {L"$09", true, false, L""},
        {L"$19", false, true, L"?hlang=19"},  {L"$19", true, true, L"?hlang=19&app"},
        {L"$0c", false, false, L"?hlang=0C"}, {L"$804", true, false, L"?hlang=804"},
    };
    for (const auto& c : cases) {
        TKxLang lang;
        // A null leaves number 1001 without an item, which is not the same as an empty text.
        if (c.id) lang.SetText(1001, c.id);
        lang.StoreEdition = c.storeEdition;
        EXPECT_EQ(lang.UrlLanguageParam(c.withStoreFlag), c.expected) << (c.id ? "id" : "none") << c.withStoreFlag;
    }
}

TEST(KxLanguages, NeedsManualHotkeysForScriptsWithoutLatinAccelerators) {
    // The answer depends on the global CurrentLangId and not on the object, so the value is saved
    // and put back for the tests that follow. The loop uses EXPECT, which does not leave the test
    // before that happens.
    const int32_t saved = CurrentLangId;
    // Full identifiers and bare primary ones are treated alike: 0x0804 and 4 are both Chinese, and
    // 17 is the bare form of Japanese. Russian gives false although its script is not Latin.
    struct Case {
        int32_t langId;
        bool expected;
    } cases[] = {{0x0401, true}, {0x0804, true}, {4, true},       {0x040D, true}, {17, true},
                 {0x0412, true}, {9, false},     {0x0419, false}, {0x0C, false}};
    for (const auto& c : cases) {
        CurrentLangId = c.langId;
        EXPECT_EQ(Lang.NeedsManualHotkeys(), c.expected) << std::hex << c.langId;
    }
    CurrentLangId = saved;
}

TEST(KxLanguages, FormatTextReplacesInOrder) {
    // Values are put in one after the other: with "%2" and "x", the pattern "%1-%2" first becomes
    // "%2-%2" and then "x-x". A placeholder inside an earlier value is thus filled as well, and a
    // placeholder without a value stays as it is.
    TKxLang lang;
    EXPECT_EQ(lang.FormatText(L"%1 (Ascending)", {L"Time"}), L"Time (Ascending)");
    EXPECT_EQ(lang.FormatText(L"%1 and %1", {L"a"}), L"a and a");
    // Each value works on the result of the one before.
    EXPECT_EQ(lang.FormatText(L"%1-%2", {L"%2", L"x"}), L"x-x");
    EXPECT_EQ(lang.FormatText(L"File %1", {}), L"File %1");
}

TEST(KxLanguages, RefreshCachesWordsAndRunsTheHooks) {
    // The words are given with capitals and 94 wholly in capitals, so the lower-case results below
    // show that Refresh converts them.
    TKxLang ru = Laid(
        {L";;;\n0079=\u0414\u0435\u043d\u044c\n0081=\u041c\u0438\u043d\u0443\u0442\u0430\n"
         L"0094=\u041c\u0418\u041d\n0138=\" ; \"\n0167=\u041f\u0420\u041e\u0421\u0420\u041e\u0427\u0415\u041d\u041e"},
        L"ru");
    // Counts before it throws, so the test can tell a hook that was called and failed from one
    // that was not called at all.
    struct FailingForms : LanguageFollower {
        int runs = 0;
        void ApplyLanguageToForms() override {
            ++runs;
            throw std::runtime_error("a form failed");
        }
    } forms;
    ru.Forms = &forms;
    ru.Refresh(); // the failing form does not escape
    EXPECT_EQ(forms.runs, 1);
    EXPECT_EQ(ru.DayWord, L"\u0434\u0435\u043d\u044c");
    EXPECT_EQ(ru.MinuteWord, L"\u043c\u0438\u043d\u0443\u0442\u0430");
    EXPECT_EQ(ru.MinAbbrev, L"\u043c\u0438\u043d.");
    EXPECT_EQ(ru.OverdueWord, L"\u043f\u0440\u043e\u0441\u0440\u043e\u0447\u0435\u043d\u043e");
    // The quotes around text 138 are dropped by the loader, but the blanks inside them belong to
    // the separator.
    EXPECT_EQ(ru.ListSeparator, L" ; ");
    EXPECT_EQ(ru.TimerText, L"Timer"); // defaults where the file has nothing
    EXPECT_EQ(ru.NumberSpace, L" ");
    ASSERT_EQ(ru.SoundNames.size(), 1u); // without a catalogue builder: only the empty choice
    EXPECT_EQ(ru.SoundNames[0].DisplayName, L"(None)");

    // The abbreviation 94 equals the minute word 81 here, so it is not shortened and gets no full
    // stop, unlike the Russian one above.
    TKxLang jp = Laid({L";;;\n0014=\uff08\u306a\u3057\uff09\n0081=\u5206\n0094=\u5206"}, L"jp");
    struct Catalogue : SoundCatalogueBuilder {
        // The first name is taken from the language object passed in. It comes out translated
        // below, which requires Refresh to set NoneText before it calls the builder.
        std::vector<TKxLangSoundName> BuildSoundCatalogue(const TKxLang& lang) override {
            return {{L"", lang.NoneText}, {L"Glow", L"x"}};
        }
    } catalogue;
    jp.SoundCatalogue = &catalogue;
    jp.Refresh();
    EXPECT_EQ(jp.MinAbbrev, L"\u5206"); // the whole word: no full stop
    EXPECT_EQ(jp.NumberSpace, L"");
    EXPECT_EQ(jp.WordSpace, L"");
    ASSERT_EQ(jp.SoundNames.size(), 2u);
    EXPECT_EQ(jp.SoundNames[0].DisplayName, L"\uff08\u306a\u3057\uff09");
}

TEST(KxLanguages, UnitWordsKeepTheCapitalOfNounsWhereTheLanguageWritesIt) {
    // 94 is written in capitals on purpose: "Min." shows that German keeps just the first letter
    // large, while the other code lowers the whole word.
    const std::wstring_view file = L";;;\n0079=Tag\n0085=Tage\n0082=Sekunde\n0088=Sekunden\n0086=Stunden\n0094=MIN";
    struct Case {
        const wchar_t* code;
        std::wstring tenSeconds, twoDays, fiveHours, minAbbrev;
    } cases[] = {
        {L"de", L"10 Sekunden", L"2 Tage", L"5 Stunden", L"Min."},
        {L"xx", L"10 sekunden", L"2 tage", L"5 stunden", L"min."}, // the same words elsewhere are lower-cased
    };
    for (const auto& c : cases) {
        TKxLang lang = Laid({file}, c.code);
        lang.Refresh();
        // The word pairs come from the cache that Refresh filled, not from the list, so the case
        // chosen there carries through to the counted text.
        EXPECT_EQ(lang.CountText(10, lang.SecondWord, lang.SecondsWord), c.tenSeconds);
        EXPECT_EQ(lang.CountText(2, lang.DayWord, lang.DaysWord), c.twoDays);
        EXPECT_EQ(lang.CountText(5, lang.HourWord, lang.HoursWord), c.fiveHours);
        EXPECT_EQ(lang.MinAbbrev, c.minAbbrev);
    }
}

// Shares no base class with real controls: the translators need nothing but the member functions
// they call. The hint starts with a text of its own, so a hint that was left alone can be told
// from one that was cleared.
struct FakeControl {
    std::wstring caption, hint = L"old hint";
    const std::wstring& Caption() const { return caption; }
    void SetCaption(const std::wstring& text) { caption = text; }
    void SetHint(const std::wstring& text) { hint = text; }
};

TEST(KxLanguages, ControlTranslatorsKeepTheDesignedCaptionForMissingNumbers) {
    TKxLang fr = Laid({L";;;\n0001=Ajouter\n0027=Alarme\n0068=\u00c0 z\u00e9ro"}, L"fr");

    FakeControl action{L"Add"}, missing{L"Add"};
    fr.TranslateAction(action, 1);
    // Number 99 is not in the file, so neither caption nor hint may be touched; with number 1 the
    // translation goes into both.
    fr.TranslateAction(missing, 99);
    EXPECT_EQ(action.caption, L"Ajouter");
    EXPECT_EQ(action.hint, L"Ajouter");
    EXPECT_EQ(missing.caption, L"Add");
    EXPECT_EQ(missing.hint, L"old hint");

    FakeControl item{L"Help"}, button{L"Cancel"};
    fr.TranslateMenuItem(item, 99);
    fr.TranslateCaption(button, 1);
    EXPECT_EQ(item.caption, L"Help");
    EXPECT_EQ(button.caption, L"Ajouter");

    FakeControl label{L"On zero:"}, unlabelled{L"Hours:"}, box{L" Alarm "};
    fr.TranslateLabelWithColon(label, 68);
    // Number 86 is missing, so the designed "Hours:" stays exactly as it is and is not given the
    // French blank before its colon, which the translated label gets.
    fr.TranslateLabelWithColon(unlabelled, 86);
    // The blanks around a group box caption are part of the design and must stand around the
    // translated word too.
    fr.TranslateGroupBox(box, 27);
    EXPECT_EQ(label.caption, L"\u00c0 z\u00e9ro :");
    EXPECT_EQ(unlabelled.caption, L"Hours:");
    EXPECT_EQ(box.caption, L" Alarme ");
}

} // namespace
