/*
 * Pins the helpers for paths, text cutting, number parsing, command-line switches, URL parameters
 * and version texts, together with the debug log. Most of them are checked by tables of input and
 * expected result. The program's paths, the portable and debug modes and the collected log lines
 * are shared by the whole process, so tests that change the paths save them beforehand. A run with
 * logging rotates the old files first and then writes, and each write leaves the complete list of
 * collected lines in the file.
 */
#include "support/KxLib.h"

#include <gtest/gtest.h>

namespace {

TEST(KxLib, JoinPathAddsOneBackslash) {
    EXPECT_EQ(JoinPath(L"C:\\Music", L"a.mp3"), L"C:\\Music\\a.mp3");
    EXPECT_EQ(JoinPath(L"C:\\Music\\", L"a.mp3"), L"C:\\Music\\a.mp3");
    // An empty folder still gets its backslash, so the result starts at the root of the current
    // drive and is not a relative path.
    EXPECT_EQ(JoinPath(L"", L"a.mp3"), L"\\a.mp3");
    EXPECT_EQ(JoinPath(L"C:\\Music", L""), L"C:\\Music\\");
}

TEST(KxLib, TextBeforeDelimiterTriesDelimitersInTheirOwnOrder) {
    // "," is looked for first even though ";" comes earlier in the text.
    EXPECT_EQ(TextBeforeDelimiter(L"a;b,c", L",;"), L"a;b");
    EXPECT_EQ(TextBeforeDelimiter(L"a;b,c", L";,"), L"a");
    EXPECT_EQ(TextBeforeDelimiter(L"abc", L",;"), L"abc");
    EXPECT_EQ(TextBeforeDelimiter(L"", L","), L"");
}

// Without a match the result is empty, whereas TextBeforeDelimiter then returns the whole text. A
// caller cannot tell "abc=" from "abc" by this result alone.
TEST(KxLib, TextAfterFirstOccurrence) {
    EXPECT_EQ(TextAfter(L"key=value=x", L"="), L"value=x");
    EXPECT_EQ(TextAfter(L"abc", L"z"), L"");
    EXPECT_EQ(TextAfter(L"", L""), L"");
}

TEST(KxLib, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(L" \t\r\n a b \x01"), L"a b");
    EXPECT_EQ(TrimLeft(L"  a "), L"a ");
    EXPECT_EQ(TrimRight(L"  a \n"), L"  a");
    EXPECT_EQ(Trim(L"\u00a0x"), L"\u00a0x"); // a no-break space is a character, not a blank
}

TEST(KxLib, IntegerParsing) {
    // Leading blanks are accepted, trailing ones are not. Decimal numbers must fit the signed
    // range, so 2147483648 fails, but hex digits may fill all 32 bits: $FFFFFFFF is read as the
    // bit pattern of -1.
    struct Case {
        const wchar_t* text;
        std::optional<int32_t> value;
    } cases[] = {
        {L"0", 0},
        {L"-17", -17},
        {L"+5", 5},
        {L"  42", 42},
        {L"$19", 0x19},
        {L"0x1F", 31},
        {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},
        {L"2147483648", std::nullopt},
        {L"", std::nullopt},
        {L"12 ", std::nullopt},
        {L"1a", std::nullopt},
        {L"-", std::nullopt},
        {L"$", std::nullopt},
        {L"$FFFFFFFF", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(TryStrToInt64(L"99999999999"), 99999999999LL);
    EXPECT_EQ(StrToIntDef(L"x", 7), 7);
}

TEST(KxLib, CaseFollowsTheLocaleBeyondAscii) {
    EXPECT_EQ(LowerCase(L"HELLO \u0414\u0415\u041d\u042c \u00c9"), L"hello \u0434\u0435\u043d\u044c \u00e9");
    EXPECT_EQ(UpperCase(L"min"), L"MIN");
    EXPECT_TRUE(SameText(L"Delete Rows", L"delete rows"));
    // By character code "B" (0x42) would come before "a" (0x61); the comparison ignores case and
    // so puts "apple" first.
    EXPECT_LT(CompareTextLocale(L"apple", L"Banana"), 0);
    EXPECT_EQ(CompareTextLocale(L"ABC", L"abc"), 0);
}

TEST(KxLib, ReplaceAllReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceAll(L"a||b||", L"||", L"\r\n"), L"a\r\nb\r\n");
    // The search goes on behind each match: the first two letters become "b" and the third is left
    // without a partner.
    EXPECT_EQ(ReplaceAll(L"aaa", L"aa", L"b"), L"ba");
}

} // namespace

#include "support/CommandLine.h"

namespace {

TEST(CommandLine, SwitchesTakeEitherPrefixAndAnyCase) {
    // One prefix character is taken off and the rest must match as a whole, so "--addtimer" leaves
    // "-addtimer" and is not found.
    std::vector<std::wstring> args{L"/Portable", L"-debug", L"close", L"--addtimer"};
    EXPECT_TRUE(HasSwitch(args, L"PORTABLE"));
    EXPECT_TRUE(HasSwitch(args, L"DEBUG"));
    EXPECT_FALSE(HasSwitch(args, L"CLOSE"));    // no prefix
    EXPECT_FALSE(HasSwitch(args, L"ADDTIMER")); // two prefix characters
}

TEST(CommandLine, SwitchValueSkipsOneSeparatorAndHonoursQuotes) {
    // The value is cut from the raw command line. One character after the switch name is skipped,
    // be it a blank or a colon; then a quoted value runs to its closing quote, and another one to
    // the next blank. Without a closing quote the value is empty.
    struct Case {
        const wchar_t* line;
        const wchar_t* value;
    } cases[] = {
        {L"q.exe -ics abc def", L"abc"},
        {L"q.exe /ICS \"a b\" c", L"a b"},
        {L"q.exe -ics \"unclosed", L""},
        {L"q.exe -ics:x", L"x"},
        {L"q.exe -ics", L""},
        {L"q.exe -other", L""},
        {L"q.exe /x -ICS Value", L"Value"}, // the raw (not lower-cased) text is returned
    };
    for (const auto& c : cases) EXPECT_EQ(SwitchValue(c.line, L"ICS"), c.value) << c.line;
}

} // namespace

#include "support/AppPaths.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"

namespace {

TEST(AppPaths, DataFolderIsTheProgramFolderOnlyInPortableMode) {
    AppPathValues saved = AppPaths();
    // Portable mode wins over an existing application-data folder. Otherwise the data lies in a
    // folder of its own below it, with a single backslash between them whether or not the given
    // path ends in one.
    struct Case {
        const wchar_t* appData;
        bool portable;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Users\\u\\AppData\\Roaming", false, L"C:\\Users\\u\\AppData\\Roaming\\Quorvant\\"},
        {L"C:\\Users\\u\\AppData\\Roaming\\", false, L"C:\\Users\\u\\AppData\\Roaming\\Quorvant\\"},
        {L"C:\\Users\\u\\AppData\\Roaming", true, L"D:\\Q\\"},
        {L"", false, L"D:\\Q\\"},  // no application-data folder: beside the program
    };
    for (const Case& c : cases) {
        SetAppPaths(L"D:\\Q\\Quorvant.exe", L"C:\\T", L"C:\\Users\\u\\Documents", c.appData);
        SetPortablePaths(c.portable);
        EXPECT_EQ(DataFolder(), c.expected) << c.appData << " portable " << c.portable;
        EXPECT_EQ(DocumentsFolder(), L"C:\\Users\\u\\Documents\\");
    }
    SetAppPaths(saved.programFile, saved.tempFolder, saved.documentsFolder, L"");
    SetPortablePaths(saved.portable);
}

TEST(KxLibUrl, EncodeUrlParamKeepsOnlyUnreservedCharacters) {
    // A blank becomes "+", so a real plus sign has to become %2B. The first CR LF pair is turned
    // into a blank before encoding and ends up as "+", while a second pair is encoded as %0D%0A.
    struct Case {
        std::wstring text;
        std::wstring encoded;
    } cases[] = {
        {L"a b&c", L"a+b%26c"},
        {L"x\r\ny\r\nz", L"x+y%0D%0Az"}, // only the first line break becomes a blank
        {L"x\ny", L"x%0Ay"},             // a lone line feed is not a line break pair
        {L"AZaz09*-._", L"AZaz09*-._"},
        {L"%+/?#=~'!", L"%25%2B%2F%3F%23%3D%7E%27%21"},
        {L"\t\x7f", L"%09%7F"},
        {L"\u00e9\u20ac", L"%C3%A9%E2%82%AC"}, // every UTF-8 byte of a non-ASCII character
        {L"\U0001F600", L"%F0%9F%98%80"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeUrlParam(c.text), c.encoded) << WideToUtf8(c.text);
}

TEST(KxLibUrl, SiblingProductUrlIsASecureSiteFollowedByThePath) {
    std::wstring url = SiblingProductUrl(L"advanced-timer/");
    // rfind with position 0 can match at the very start alone, which makes it a prefix test.
    EXPECT_EQ(url.rfind(L"https://", 0), 0u);
    // 16 is the length of "/advanced-timer/", so this also proves a slash between the site and the
    // path.
    EXPECT_EQ(url.substr(url.size() - 16), L"/advanced-timer/");
}

TEST(KxLibVersion, FileVersionLosesOneTrailingZeroPart) {
    EXPECT_EQ(TrimFileVersion(L"5.2.0.0"), L"5.2.0");
    EXPECT_EQ(TrimFileVersion(L"5.0.0.0"), L"5.0.0");
    EXPECT_EQ(TrimFileVersion(L"5.2.1.3"), L"5.2.1.3");
    EXPECT_EQ(TrimFileVersion(L"5.2.10"), L"5.2.10"); // ".10" does not end in the part ".0"
    EXPECT_EQ(TrimFileVersion(L""), L"");
    EXPECT_EQ(CaptionForVersion(L"5.2"), L"Quorvant 5.2");
}

TEST(KxLibCapabilities, PackagedAppNeedsWindowsAppsInThePathAndResourcesPri) {
    ScratchFolder dir;
    // On a file system that ignores case both names mean the same folder, so the second
    // CreateFolder must accept one that is already there. The difference tested lies in the path
    // text.
    const std::wstring packaged = dir.File(L"WindowsApps"), other = dir.File(L"windowsapps");
    ASSERT_TRUE(CreateFolder(packaged));
    ASSERT_TRUE(CreateFolder(other));
    const std::wstring exe = L"\\Quorvant.exe";
    EXPECT_FALSE(IsPackagedAppAt(packaged + exe, packaged + L"\\")); // no resources.pri yet
    ASSERT_TRUE(WriteFileAtomic(JoinPath(packaged, L"resources.pri"), "x"));
    ASSERT_TRUE(WriteFileAtomic(JoinPath(other, L"resources.pri"), "x"));
    EXPECT_TRUE(IsPackagedAppAt(packaged + exe, packaged + L"\\"));
    EXPECT_FALSE(IsPackagedAppAt(other + exe, other + L"\\")); // the letter case counts
}

TEST(KxLibLog, LogTextJoinsLineBreaksAndCutsLongTexts) {
    const std::wstring t200(200, L'x');
    // The length is measured after line breaks are joined, and up to 202 characters pass
    // unchanged. At 203 the text is cut to 200 plus three dots. The last row has 203 characters
    // before the join and 202 after it, so it is kept.
    struct Case {
        std::wstring text;
        std::wstring line;
    } cases[] = {
        {L"one\r\ntwo\r\n\r\nthree", L"one two  three"},
        {L"lone\rreturn\nfeed", L"lone\rreturn\nfeed"},
        {t200 + L"y", t200 + L"y"},
        {t200 + L"yz", t200 + L"yz"},
        {t200 + L"yz!", t200 + L"..."},
        {std::wstring(100, L'a') + L"\r\n" + std::wstring(101, L'b'), // 203 before, 202 after the join
         std::wstring(100, L'a') + L" " + std::wstring(101, L'b')},
    };
    for (const auto& c : cases) EXPECT_EQ(LogText(c.text), c.line) << c.text.size();
    EXPECT_EQ(LogTimeText(7, 5, 3, 9), L"07:05:03.009");
    EXPECT_EQ(LogTimeText(23, 59, 59, 999), L"23:59:59.999");
}

TEST(KxLibLog, SystemInformationLinesKeepTheirStructure) {
    // The empty service pack leaves its two surrounding blanks, hence the double blank before the
    // build number.
    EXPECT_EQ(OsLogLine({10, 0, 19045, false, 0}, L"Professional", true), L"OS: Windows 10 Professional  (19045) x64");
    EXPECT_EQ(OsLogLine({6, 1, 7601, false, 1}, L"Ultimate", false), L"OS: Windows 7 Ultimate SP1 (7601) x32");
    // Windows 11 still reports version 10.0, so the build number has to tell it from Windows 10;
    // the server flag then separates the server names.
    EXPECT_EQ(WindowsName({10, 0, 22631, false, 0}), L"Windows 11");
    EXPECT_EQ(WindowsName({10, 0, 17763, true, 0}), L"Windows Server 2019");
    EXPECT_EQ(WindowsName({6, 3, 9600, true, 0}), L"Windows Server 2012 R2");
    EXPECT_EQ(WindowsName({12, 1, 1, false, 0}), L"Windows 12.1");
    EXPECT_EQ(CpuLogLine(L"  Some CPU @ 2.90GHz  ", 2904), L"CPU: Some CPU @ 2.90GHz (2904)");
    // One byte short of the next megabyte: the amount is rounded down, not to the nearest.
    EXPECT_EQ(RamLogLine(17179869184ull + 1048575), L"RAM: 16384 MB");
    EXPECT_EQ(ResLogLine(1920, 1080), L"RES: 1920x1080");
}

// A program folder of its own for each test; the log state is reset around it.
class KxLibLogFiles : public ::testing::Test {
protected:
    // The log is written beside the program file, so pointing that path into the scratch folder
    // moves the log there; the program itself need not exist.
    void SetUp() override {
        saved_ = AppPaths();
        SetAppPaths(dir_.File(L"Quorvant.exe"), dir_.Path());
        ClearLogLines();
    }
    // GoogleTest runs this even after a failed ASSERT, so debug mode and collected lines do not
    // reach the next test.
    void TearDown() override {
        SetDebugMode(false);
        ClearLogLines();
        SetAppPaths(saved_.programFile, saved_.tempFolder);
    }
    std::vector<std::wstring> FileLines(const wchar_t* name) {
        auto bytes = ReadFileBytes(dir_.File(name));
        // A missing file counts as no lines, which lets a caller's comparison fail instead of
        // reading an empty optional.
        if (!bytes) return {};
        EXPECT_EQ(bytes->substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 byte-order mark";
        return SplitLines(DecodeText(*bytes).text);
    }
    // One start of the program: rotation, then a line of its own.
    void Run(const std::wstring& text) {
        // The lines in memory must go, as they would with a new process. Otherwise WriteLog would
        // put the earlier runs into the new file as well.
        ClearLogLines();
        RotateLogs();
        WriteLog(text);
    }

    ScratchFolder dir_;
    AppPathValues saved_;
};

TEST_F(KxLibLogFiles, WithoutDebugModeNothingIsWrittenOrRotatedButLinesAreCollected) {
    ASSERT_TRUE(WriteFileAtomic(dir_.File(L"Log.txt"), "old"));
    AddLogLine(L"Version: 1.0.0");
    RotateLogs();
    WriteLog(L"ignored");
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{L"Version: 1.0.0"});
    EXPECT_EQ(ReadFileBytes(dir_.File(L"Log.txt")), "old");
    EXPECT_FALSE(FileExists(dir_.File(L"Log_2.txt")));
}

TEST_F(KxLibLogFiles, EveryWriteRewritesTheWholeLogWithCollectedLines) {
    SetDebugMode(true);
    AddLogLine(L"Version: 1.0.0");
    // Adding a line touches no file even in debug mode; the next WriteLog brings it along.
    EXPECT_FALSE(FileExists(dir_.File(L"Log.txt"))); // collected lines wait for the first write
    WriteLog(L"first\r\nline \u00e9");
    WriteLog(L"second");
    auto lines = FileLines(L"Log.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines, LogLines());
    EXPECT_EQ(lines[0], L"Version: 1.0.0");
    // date + " " + hh:nn:ss.zzz + " : " + text
    const std::wstring suffix = L" : first line \u00e9";
    // 13 is the blank plus the twelve characters of the time. The date in front may have any
    // length, so the test counts from the end of the line.
    ASSERT_GT(lines[1].size(), suffix.size() + 13);
    EXPECT_EQ(lines[1].substr(lines[1].size() - suffix.size()), suffix);
    const std::wstring time = lines[1].substr(lines[1].size() - suffix.size() - 12, 12);
    // Positions 2 and 5 hold the colons and 8 the full stop; the others must be digits.
    for (size_t i = 0; i < time.size(); ++i)
        EXPECT_TRUE(i == 2 || i == 5 ? time[i] == L':' : i == 8 ? time[i] == L'.' : iswdigit(time[i])) << time;
    EXPECT_EQ(lines[1][lines[1].size() - suffix.size() - 13], L' ');
    EXPECT_EQ(ReadFileBytes(dir_.File(L"Log.txt"))->substr(ReadFileBytes(dir_.File(L"Log.txt"))->size() - 8),
              "second\r\n");
}

TEST_F(KxLibLogFiles, AFileReplacedOrLostMeanwhileIsWrittenWholeAgain) {
    SetDebugMode(true);
    WriteLog(L"first");
    // The foreign line has to vanish with the next write, because the lines in memory decide what
    // the file holds.
    ASSERT_TRUE(WriteFileAtomic(dir_.File(L"Log.txt"), "\xEF\xBB\xBFsomeone else\r\n"));
    WriteLog(L"second");
    EXPECT_EQ(FileLines(L"Log.txt"), LogLines());
    ASSERT_TRUE(RemoveFile(dir_.File(L"Log.txt")));
    WriteLog(L"third");
    EXPECT_EQ(FileLines(L"Log.txt"), LogLines());
    EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(KxLibLogFiles, RotationKeepsThreeGenerations) {
    SetDebugMode(true);
    for (int run = 1; run <= 4; ++run) Run(L"run " + std::to_wstring(run));
    // Takes the last five characters, enough for "run 4". A file with more or fewer lines than one
    // gives "?", so lines left over from another run fail the comparison too.
    auto runOf = [&](const wchar_t* file) {
        auto lines = FileLines(file);
        return lines.size() == 1 ? lines[0].substr(lines[0].size() - 5) : L"?";
    };
    // Each start moves the files one name further, so after four runs the first has dropped out
    // and the oldest left is run 2.
    EXPECT_EQ(runOf(L"Log.txt"), L"run 4");
    EXPECT_EQ(runOf(L"Log_2.txt"), L"run 3");
    EXPECT_EQ(runOf(L"Log_3.txt"), L"run 2");
}

} // namespace
