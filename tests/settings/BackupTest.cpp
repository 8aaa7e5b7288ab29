/*
 * Checks how backups are named, written and read. The name, folder and filter tests work on
 * strings alone, while the file tests use a scratch folder. WriteBackupFile output is examined as
 * raw bytes and then passed through ReadBackupFile, so both the format on disk and the round trip
 * are fixed. DecodeBackup is fed byte strings directly to cover encodings that the writer does not
 * produce.
 */
#include "settings/Backup.h"

#include "support/AppError.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::wstring>;

TEST(Backup, FileNamesGetTheBackupExtensionOnlyWhenTheyHaveNone) {
    const struct {
        const wchar_t *chosen, *written;
    } cases[] = {
        {L"timers", L"timers.tmr"},
        {L"C:\\Backups\\timers", L"C:\\Backups\\timers.tmr"},
        {L"timers.bak", L"timers.bak"},
        {L"C:\\my.folder\\timers", L"C:\\my.folder\\timers.tmr"}, // a dot in the folder is no extension
        {L"C:\\a\\timers.tmr", L"C:\\a\\timers.tmr"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::BackupFileName(c.chosen), c.written) << c.chosen;
}

TEST(Backup, TheRememberedFolderIsTheFilesFolder) {
    EXPECT_EQ(qv::FolderOfFile(L"C:\\Backups\\old\\timers.tmr"), L"C:\\Backups\\old");
    // The root keeps its backslash, because "C:" alone means the current folder of that drive.
    EXPECT_EQ(qv::FolderOfFile(L"C:\\timers.tmr"), L"C:\\");
    EXPECT_EQ(qv::FolderOfFile(L"\\\\server\\share\\timers.tmr"), L"\\\\server\\share");
    EXPECT_EQ(qv::FolderOfFile(L"timers.tmr"), L"");
}

TEST(Backup, FilterIsBuiltFromTheLanguagesWords) {
    TKxLang english;
    EXPECT_EQ(qv::BackupFileFilter(english), L"Backups (*.tmr)|*.tmr|All files (*.*)|*.*");
    TKxLang german;
    // Text 112 replaces the word for backups and text 110 the one for all files; the patterns stay
    // the same in both languages.
    german.SetText(112, L"Sicherungen");
    german.SetText(110, L"Alle Dateien");
    EXPECT_EQ(qv::BackupFileFilter(german), L"Sicherungen (*.tmr)|*.tmr|Alle Dateien (*.*)|*.*");
}

TEST(Backup, SavedFileHasAMarkAndLineEndsAndReadsBackTheSame) {
    ScratchFolder dir;
    const std::wstring file = dir.File(L"timers.tmr");
    // The text goes from accents to a character outside the 16-bit range, and the empty middle
    // line must not get lost.
    const Lines lines = {L"first <AlarmLabel>Tee \u00e9 \u65e5\u672c \U0001F600</AlarmLabel>", L"", L"third"};
    qv::WriteBackupFile(file, lines);
    auto bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 3), "\xEF\xBB\xBF");
    // These nine bytes are two line ends around the five letters of "third": the last line is
    // ended too, yet reading adds no empty line after it.
    EXPECT_EQ(bytes->substr(bytes->size() - 9), "\r\nthird\r\n");
    EXPECT_EQ(qv::ReadBackupFile(file), lines);

    qv::WriteBackupFile(file, {L"replaced"}); // an existing file is replaced
    EXPECT_EQ(qv::ReadBackupFile(file), Lines{L"replaced"});
    // Without lines only the three-byte mark is written, and it reads back as no lines rather than
    // one empty line.
    qv::WriteBackupFile(file, {});
    EXPECT_EQ(*ReadFileBytes(file), "\xEF\xBB\xBF");
    EXPECT_EQ(qv::ReadBackupFile(file), Lines{});
}

TEST(Backup, OtherEncodingsAndLineEndsAreRead) {
    // The UTF-16 samples pass their length because they contain zero bytes: 2 for the mark plus 5
    // units of 2 gives 12. The UTF-8 literal is split after its mark, since the letters "caf"
    // would otherwise be taken as more hex digits. In the line-end case CR LF counts as one break,
    // so only the doubled one yields an empty line.
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "a\0\xE9\0\r\0\n\0b\0",
                     12),
         {L"a\u00e9", L"b"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\0\n\0b", 8), {L"a", L"b"}},
        {"ANSI", "caf\xE9\r\nb", {L"caf\u00e9", L"b"}},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         {L"caf\u00e9"}},
        {"lone CR and LF", "a\rb\nc\r\n\r\nd", {L"a", L"b", L"c", L"", L"d"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::DecodeBackup(c.bytes), c.lines) << c.what;
}

TEST(Backup, FilesThatCannotBeWrittenOrReadRaiseAnErrorForTheUser) {
    ScratchFolder dir;
    // Caught by hand instead of with EXPECT_THROW because the start of the message is checked as
    // well.
    try {
        qv::WriteBackupFile(dir.File(L"missing\\timers.tmr"), {L"x"});
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Message().substr(0, 1), L" ");
    }
    EXPECT_THROW(qv::ReadBackupFile(dir.File(L"none.tmr")), AppError);
}

} // namespace
