/*
 * Checks the message rules that need no window, by passing fixed input to plain functions and
 * comparing the text, log line or charset number they return.
 */
#include "support/KxLanguages.h"
#include "ui/KxForms.h"
#include "ui/KxMessage.h"

#include <gtest/gtest.h>

namespace {

// Four lines hold three breaks, so a text with exactly three comes back whole; a fourth break goes
// along with what follows it.
TEST(KxMessage, TextIsCutBeforeItsFourthLineBreak) {
    EXPECT_EQ(CutToFourLines(L"1\r\n2\r\n3\r\n4\r\n5"), L"1\r\n2\r\n3\r\n4");
    EXPECT_EQ(CutToFourLines(L"1\r\n2\r\n3\r\n4"), L"1\r\n2\r\n3\r\n4");
    EXPECT_EQ(CutToFourLines(L"one line"), L"one line");
}

TEST(KxMessage, OkCaptionCountsDownToThePlainCaption) {
    EXPECT_EQ(OkCountdownCaption(TKxLang(), L"OK", 59), L"OK (59)");
    EXPECT_EQ(OkCountdownCaption(TKxLang(), L"OK", 1), L"OK (1)");
    EXPECT_EQ(OkCountdownCaption(TKxLang(), L"OK", 0), L"OK");
}

// Debug alone decides the log line, which keeps the message's blanks; a leading blank alone
// decides showing, which trims both ends.
TEST(KxMessage, OnlyMessagesBeginningWithABlankAreShown) {
    struct Case {
        const wchar_t* message;
        bool debug;
        std::optional<std::wstring> log, shown;
    } cases[] = {
        {L" The settings file cannot be written. ", false, std::nullopt, L"The settings file cannot be written."},
        {L"Invalid data type", false, std::nullopt, std::nullopt},
        {L"Invalid data type", true, L"Exception : Invalid data type", std::nullopt},
        {L" Shown", true, L"Exception :  Shown", L"Shown"},
        {L"", true, L"Exception : ", std::nullopt},
    };
    for (const auto& c : cases) {
        ExceptionReport r = ReportForException(c.message, c.debug);
        EXPECT_EQ(r.logLine, c.log) << c.message;
        EXPECT_EQ(r.shownText, c.shown) << c.message;
    }
    // The 12 characters of "Exception : " come on top of the 1024 kept from the message.
    EXPECT_EQ(ReportForException(std::wstring(2000, L'x'), true).logLine->size(), 12u + 1024u);
}

TEST(KxForms, CharsetFollowsTheLanguage) {
    // 2052 is 2048 + 4, yet differs from 4 and 1028, so the low bits alone cannot decide.
    struct Case {
        int langId, charset;
    } cases[] = {{4, 136}, {1028, 136}, {17, 128}, {1041, 128}, {2052, 134}, {9, 1}, {0x19, 1}, {0x804, 134}};
    for (const auto& c : cases) EXPECT_EQ(CharsetForLanguage(c.langId), c.charset) << c.langId;
}

} // namespace
