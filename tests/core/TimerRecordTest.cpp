/*
 * Pins the text format of a timer line, column by column, in both the tagged format 2 and the
 * older fixed-width format 1. Records are formatted and parsed back, and hand-built lines with
 * damaged columns go through the single-field readers to show what each one falls back to. The
 * column numbers in the checks count from 1. The current time is held by the fixture's clock,
 * because damaged dates are replaced from it.
 */
#include "core/TimerRecord.h"

#include "core/TimeMath.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A format-2 line from its column groups: 14 time, 10 + 10 counts, the 12 flag and number
// columns, then the tagged texts.
std::wstring Line2(std::wstring_view time, std::wstring_view countdown, std::wstring_view remaining,
                   std::wstring_view flags, std::wstring_view texts = L"<AlarmLabel></AlarmLabel>") {
    // The first three groups take 34 columns, so the flags fill 35 to 46 and the texts begin at
    // 47. The flags are not padded: a caller has to pass all 12 characters or the texts slide into
    // the columns.
    return PadRight(time, 14) + PadRight(countdown, 10) + PadRight(remaining, 10) + std::wstring(flags) +
           std::wstring(texts);
}

// A legacy format-1 line: 10 columns of seconds since 1950, 6 of count, 12 flag columns, 4 unused,
// then 300 of label, 500 of sound and 100 of window.
std::wstring Line1(std::wstring_view seconds, std::wstring_view count, std::wstring_view flags, std::wstring_view label,
                   std::wstring_view sound, std::wstring_view window) {
    // The flags land in columns 17 to 28, the label in 33 to 332, the sound in 333 to 832 and the
    // window in 833 to 932. PadRight also cuts what is too long, so a value cannot push the next
    // one aside.
    return PadRight(seconds, 10) + PadRight(count, 6) + PadRight(flags, 12) + L"xxxx" + PadRight(label, 300) +
           PadRight(sound, 500) + PadRight(window, 100);
}

// Almost all switches are on and Metronome is off, which makes it a base that tests alter in one
// or two fields.
TTimerRecord TeaTimer() {
    TTimerRecord r;
    r.AlarmTime = At(2025, 1, 1, 12, 5, 0);
    r.CountdownSeconds = r.RemainingSeconds = 300;
    r.Enabled = r.Snooze = r.WakeUp = r.MonitorOn = r.SoundLoop = r.VolumeOn = true;
    r.VolumeLevel = 80;
    r.OnZeroOccurs = 0;
    r.ShowMessage = true;
    r.Metronome = false;
    r.Label = L"Tea";
    r.Sound = L"Glow";
    return r;
}

class TimerRecordTest : public ::testing::Test {
protected:
    ManualClock clock_{At(2024, 6, 15, 9, 30, 0)}; // "today" for damaged date parts
};

TEST_F(TimerRecordTest, WritesTheDocumentedLineAndReadsItBack) {
    // After the 34 columns of time and counts, "11111180 010" reads as six flags, the volume "80
    // ", OnZeroOccurs 0, ShowMessage 1 and Metronome 0.
    const std::wstring expected =
        L"20250101120500300       300       11111180 010<AlarmLabel>Tea</AlarmLabel><AlarmSound>Glow</AlarmSound>";
    EXPECT_EQ(FormatTimerLine(TeaTimer()), expected);
    EXPECT_EQ(ParseTimerLine(expected), TeaTimer());

    // Every field in its own column: a record with distinct values survives the round trip.
    TTimerRecord r;
    r.AlarmTime = At(987, 3, 4, 5, 6, 7);
    r.CountdownSeconds = 2147483647;
    r.RemainingSeconds = -999999999;
    r.Snooze = r.MonitorOn = r.VolumeOn = r.Metronome = true;
    r.VolumeLevel = 5;
    r.OnZeroOccurs = 6;
    r.Label = L"Two\r\nlines";
    r.Sound = L"C:\\Sounds\\bell.mp3";
    r.Window = L"123456789100      200      300      150      0";
    std::wstring line = FormatTimerLine(r);
    // Both counts fill their ten columns, so no blank separates them, and the year 987 is padded
    // to 0987. In the last group the alternating flags 010101 are followed by "5  ", then 6, 0 and
    // 1; two swapped columns would show.
    EXPECT_EQ(line.substr(0, 46), L"098703040506072147483647-9999999990101015  601");
    EXPECT_EQ(ParseTimerLine(line), r);
}

TEST_F(TimerRecordTest, DamagedFieldsFallBack) {
    const std::wstring flags = L"111111100 11";
    // A damaged countdown falls back to -1, a remaining time to 0 and a volume that is no number
    // to 100. Numbers out of range are pulled to the nearest limit, 250 to 100 and -5 to 0. Date
    // and time fall back separately: a bad date becomes today with the stored time kept, and a bad
    // time becomes midnight on the stored date.
    struct Case {
        const char* what;
        std::wstring line;
        DateTime alarm;
        int32_t countdown, remaining, volume;
    } cases[] = {
        {"intact", Line2(L"20240229233000", L"90", L"45", flags), At(2024, 2, 29, 23, 30), 90, 45, 100},
        {"blank counts", Line2(L"20240229233000", L"", L"", flags), At(2024, 2, 29, 23, 30), -1, 0, 100},
        {"hexadecimal is no number", Line2(L"20240229233000", L"$10", L"0x5", flags), At(2024, 2, 29, 23, 30), -1, 0,
         100},
        {"count beyond 32 bits", Line2(L"20240229233000", L"9999999999", L"2147483648", flags), At(2024, 2, 29, 23, 30),
         -1, 0, 100},
        {"month 13: today, stored time", Line2(L"20241301081500", L"5", L"5", flags), At(2024, 6, 15, 8, 15), 5, 5,
         100},
        {"29 February of a common year", Line2(L"20230229081500", L"5", L"5", flags), At(2024, 6, 15, 8, 15), 5, 5,
         100},
        {"hour 25: midnight, stored date", Line2(L"20240301250000", L"5", L"5", flags), At(2024, 3, 1), 5, 5, 100},
        {"letters in the time", Line2(L"2024030112ab00", L"5", L"5", flags), At(2024, 3, 1), 5, 5, 100},
        {"blank time field", Line2(L"", L"5", L"5", flags), At(2024, 6, 15), 5, 5, 100},
        {"volume 250", Line2(L"20240301120000", L"5", L"5", L"111111250011"), At(2024, 3, 1, 12), 5, 5, 100},
        {"volume -5", Line2(L"20240301120000", L"5", L"5", L"111111-5 011"), At(2024, 3, 1, 12), 5, 5, 0},
        {"volume blank", Line2(L"20240301120000", L"5", L"5", L"111111   011"), At(2024, 3, 1, 12), 5, 5, 100},
        {"volume 7", Line2(L"20240301120000", L"5", L"5", L"1111117  011"), At(2024, 3, 1, 12), 5, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAlarmTime(c.line), c.alarm);
        EXPECT_EQ(ReadCountdownSeconds(c.line), c.countdown);
        EXPECT_EQ(ReadRemainingSeconds(c.line), c.remaining);
        EXPECT_EQ(ReadVolumeLevel(c.line), c.volume);
    }
}

TEST_F(TimerRecordTest, FlagsReadSetUnlessZeroAndMetronomeOnlyWhenOne) {
    // Flags at columns 35-40 and 45-46, volume at 41-43, OnZeroOccurs at 44.
    TTimerRecord r = ParseTimerLine(Line2(L"20240301120000", L"5", L"5", L"0x0 0?1000x1"));
    // Only the character 0 clears these flags; x, a blank and ? all read as set, so a damaged flag
    // errs towards on.
    EXPECT_EQ((std::vector<bool>{r.Enabled, r.Snooze, r.WakeUp, r.MonitorOn, r.SoundLoop, r.VolumeOn}),
              (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(r.OnZeroOccurs, 0); // "0"
    EXPECT_TRUE(r.ShowMessage);   // "x"
    EXPECT_TRUE(r.Metronome);     // "1"

    // A character that is no digit gives 0, and 9 is passed on as it is.
    EXPECT_EQ(ReadOnZeroOccurs(Line2(L"", L"", L"", L"111111100x11")), 0);
    EXPECT_EQ(ReadOnZeroOccurs(Line2(L"", L"", L"", L"1111111009x1")), 9);
    EXPECT_FALSE(ReadMetronome(Line2(L"", L"", L"", L"111111100 1y")));

    // A line of 40 characters ends after VolumeOn: the rest read as set, Metronome as clear.
    std::wstring shortLine = Line2(L"20240301120000", L"5", L"5", L"000000").substr(0, 40);
    // 34 columns plus six flags make 40, so the cut falls right before the volume.
    ASSERT_EQ(shortLine.size(), 40u);
    TTimerRecord s = ParseTimerLine(shortLine);
    EXPECT_FALSE(s.VolumeOn);
    EXPECT_TRUE(s.ShowMessage);
    EXPECT_FALSE(s.Metronome);
    EXPECT_EQ(s.VolumeLevel, 100);
    EXPECT_EQ(s.OnZeroOccurs, 0);
    EXPECT_TRUE(ReadEnabled(L""));
}

TEST_F(TimerRecordTest, LabelLineBreaksAreEncodedAndTexts) {
    TTimerRecord r = TeaTimer();
    r.Label = L"Tea\r\nand cake";
    std::wstring line = FormatTimerLine(r);
    EXPECT_NE(line.find(L"<AlarmLabel>Tea||and cake</AlarmLabel>"), std::wstring::npos);
    EXPECT_EQ(ReadLabel(line), L"Tea\r\nand cake");

    // "||" typed into a label reads back as a line break; a lone CR or LF is written as one too.
    EXPECT_EQ(ReadLabel(L"<AlarmLabel>a||b</AlarmLabel>"), L"a\r\nb");
    // A CR followed by LF makes one break, not two, so the pair of them before d gives four bars.
    EXPECT_EQ(EncodeLabel(L"a\nb\rc\r\n\r\nd"), L"a||b||c||||d");
    // Bars are taken in pairs from the left: the first two make a break, the third is left over
    // and stays.
    EXPECT_EQ(DecodeLabel(L"|||x||"), L"\r\n|x\r\n");

    // Blanks and control characters around the encoded label go; inner ones stay.
    r.Label = L"  \t Tea  time \x01";
    EXPECT_NE(FormatTimerLine(r).find(L"<AlarmLabel>Tea  time</AlarmLabel>"), std::wstring::npos);
    // Texts are not trimmed on reading.
    EXPECT_EQ(ReadLabel(L"<AlarmLabel> x </AlarmLabel>"), L" x ");
    EXPECT_EQ(ReadSound(L"<AlarmSound> s </AlarmSound>"), L" s ");
}

TEST_F(TimerRecordTest, OptionalTextsWriteTheirTagsOnlyWhenNotBlank) {
    TTimerRecord r = TeaTimer();
    r.Label.clear();
    r.Sound = L"   ";
    r.Window = L"";
    // The label's tags are written even around nothing, because they mark a line as format 2. The
    // sound and window tags are left out, and a sound of blanks counts as none.
    EXPECT_EQ(FormatTimerLine(r).substr(46), L"<AlarmLabel></AlarmLabel>");

    // A closed floating window: blank id, remembered geometry, written untrimmed.
    r.Sound = L" Glow ";
    r.Window = L"         40       50       300      120      1";
    std::wstring line = FormatTimerLine(r);
    EXPECT_EQ(line.substr(46),
              L"<AlarmLabel></AlarmLabel><AlarmSound>Glow</AlarmSound><AlarmWindow>" + r.Window + L"</AlarmWindow>");
    EXPECT_EQ(ReadWindow(line), r.Window);
    // The window text is there but its id is blank, so the geometry is remembered while no window
    // counts as open.
    EXPECT_FALSE(HasFloatingWindow(ReadWindow(line)));
    EXPECT_TRUE(HasFloatingWindow(L"  42     40"));
    EXPECT_EQ(WindowIdText(L"  42     40"), L"42");
}

TEST_F(TimerRecordTest, TagTextsInsideTextsAreNeutralisedSoLinesReadBackAsWritten) {
    TTimerRecord r = TeaTimer();
    r.Label = L"a</AlarmLabel><AlarmSound>evil</AlarmSound>";
    r.Sound = L"<AlarmWindow>x";
    r.Window = L"1</AlarmWindow>";
    EXPECT_TRUE(ContainsTagText(r.Label));
    // Only exact tags count: an inner blank, small letters or a missing closing bracket make it
    // ordinary text.
    EXPECT_FALSE(ContainsTagText(L"<Alarm Label> <alarmlabel> </AlarmLabel"));

    TTimerRecord back = ParseTimerLine(FormatTimerLine(r));
    // The opening bracket of a tag is replaced by its full-width twin, U+FF1C, so the text no
    // longer ends the label early. The literal is split because a hexadecimal escape would swallow
    // the A that follows as another digit.
    EXPECT_EQ(back.Label, L"a\xFF1C/AlarmLabel>\xFF1C"
                          L"AlarmSound>evil\xFF1C/AlarmSound>");
    EXPECT_EQ(back.Sound, L"\xFF1C"
                          L"AlarmWindow>x");
    EXPECT_EQ(back.Window, L"1\xFF1C/AlarmWindow>");
    // Formatting what was read back gives the same line, so repeated saves don't alter the text
    // further.
    EXPECT_EQ(FormatTimerLine(back), FormatTimerLine(r));
    EXPECT_FALSE(ContainsTagText(back.Label + back.Sound + back.Window));
}

TEST(TimerLineHelpers, TagTextPadRightAndCopyRange) {
    struct TagCase {
        std::wstring_view line;
        std::wstring_view expected;
    } tags[] = {
        {L"..<A>text</A>..", L"text"}, {L"<A></A>", L""},      {L"<A>one</A><A>two</A>", L"one"},
        {L"<A>no end", L""},           {L"no start</A>", L""}, {L"</A>closing first<A>x</A>", L""},
    };
    // The first opening and the first closing tag decide. A closing tag that comes before the
    // opening one gives nothing, even if a complete pair follows.
    for (const TagCase& c : tags) EXPECT_EQ(TagText(c.line, L"<A>", L"</A>"), c.expected) << std::wstring(c.line);

    EXPECT_EQ(PadRight(L"12345678901", 10), L"1234567890");
    EXPECT_EQ(PadRight(L"80", 3), L"80 ");
    EXPECT_EQ(PadRight(L"x", 0), L"");

    // Positions count from 1 and both ends are included, so 2 to 4 gives bcd. Ends beyond the text
    // are pulled in, and a range that runs backwards is empty.
    EXPECT_EQ(CopyRange(L"abcdef", 2, 4), L"bcd");
    EXPECT_EQ(CopyRange(L"abcdef", -3, 2), L"ab");
    EXPECT_EQ(CopyRange(L"abcdef", 5, 99), L"ef");
    EXPECT_EQ(CopyRange(L"abcdef", 4, 3), L"");
    EXPECT_EQ(CopyRange(L"abcdef", 7, 9), L"");
}

TEST_F(TimerRecordTest, LegacyLinesReadByTheirFixedColumns) {
    int64_t seconds = SecondsSince1950(At(2003, 7, 14, 6, 45, 30));
    std::wstring line = Line1(std::to_wstring(seconds), L"600", L"101010 55310", L"  Wake||up  ", L"  Alarm1  ",
                              L"  77       1        2        3        4        0  ");
    TTimerRecord r = ParseTimerLine(line, kLineFormat1);
    EXPECT_EQ(r.AlarmTime, At(2003, 7, 14, 6, 45, 30));
    EXPECT_EQ(r.CountdownSeconds, 600);
    EXPECT_EQ(r.RemainingSeconds, 600);
    // "101010 55310" reads as alternating flags, the volume 55, then 3, 1 and 0.
    EXPECT_EQ((std::vector<bool>{r.Enabled, r.Snooze, r.WakeUp, r.MonitorOn, r.SoundLoop, r.VolumeOn}),
              (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(r.VolumeLevel, 55);
    EXPECT_EQ(r.OnZeroOccurs, 3);
    EXPECT_TRUE(r.ShowMessage);
    EXPECT_FALSE(r.Metronome);
    EXPECT_EQ(r.Label, L"Wake\r\nup");
    EXPECT_EQ(r.Sound, L"Alarm1");
    // The window keeps its full 100 columns, blanks included, while the label and the sound are
    // trimmed.
    EXPECT_EQ(r.Window, PadRight(L"  77       1        2        3        4        0  ", 100));

    // A damaged count of seconds reads as now; a damaged count as a date-time timer.
    for (std::wstring_view bad : {L"12x", L"", L"12 34"}) {
        std::wstring damaged = Line1(bad, L"--", L"111111100011", L"", L"", L"");
        EXPECT_EQ(ReadAlarmTime(damaged, kLineFormat1), At(2024, 6, 15, 9, 30)) << std::wstring(bad);
        EXPECT_EQ(ReadCountdownSeconds(damaged, kLineFormat1), -1);
    }
    // Dates before 1950 count negative seconds.
    EXPECT_EQ(ReadAlarmTime(Line1(L"-1", L"-1", L"", L"", L"", L""), kLineFormat1), At(1949, 12, 31, 23, 59, 59));
}

TEST(TimerLineHelpers, LinesReadAsTimerLinesByTheLabelTagOrTheLegacyColumns) {
    const std::wstring legacy = Line1(L"1700000000", L"300", L"110111 80010", L"Tea", L"", L"");
    // The shortest legacy line has 28 characters, 10 + 6 + 12, so the cut to 27 fails. Detection
    // is stricter than reading: the negative seconds refused here are still read as a date before
    // 1950 once a line is known to be legacy.
    const struct {
        std::wstring line;
        bool legacyColumns, timerLine;
    } cases[] = {
        {FormatTimerLine(TTimerRecord{}), false, true},
        {L"garbage<AlarmLabel>", false, true}, // the tag anywhere is enough
        {legacy, true, true},
        {legacy.substr(0, 28), true, true},
        {legacy.substr(0, 27), false, false},
        {legacy + L"<AlarmLabel></AlarmLabel>", false, true}, // a tagged line is format 2
        {Line1(L"-5", L"300", L"", L"", L"", L""), false, false},
        {Line1(L"17000x0000", L"300", L"", L"", L"", L""), false, false},
        {Line1(L"1700000000", L"3oo", L"", L"", L"", L""), false, false},
        {L"", false, false},
        {L"plain text that is long enough to have the columns", false, false},
        {std::wstring(40, L'\0'), false, false},
    };
    for (const auto& c : cases) {
        // Failure output is cut to 40 characters, since a full legacy line is 932 long.
        EXPECT_EQ(HasLegacyColumns(c.line), c.legacyColumns) << c.line.substr(0, 40);
        EXPECT_EQ(ReadsAsTimerLine(c.line), c.timerLine) << c.line.substr(0, 40);
    }
}

TEST(LineFormat, DefaultsToFormat2) {
    EXPECT_EQ(LineFormat(), kLineFormat2);
    // FlagBase is the first flag column, counted from 1: 10 + 6 + 1 in format 1 and 14 + 10 + 10 +
    // 1 in format 2.
    EXPECT_EQ(kLineFormat1.FlagBase, 17);
    EXPECT_EQ(kLineFormat2.FlagBase, 35);
}

} // namespace
