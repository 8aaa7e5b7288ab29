/*
 * Checks the INI text model that sits behind the settings file. Parse takes the whole text, while
 * Set, Erase, Find and Values deal only with the Main section. Text gives the document back, with
 * other sections and unreadable lines kept. The tests therefore compare either the values seen or
 * the complete text after changes.
 */
#include "settings/IniDocument.h"

#include <gtest/gtest.h>

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

TEST(IniDocument, ChangesTouchOnlyTheirLinesAndKeepEverythingElse) {
    const std::wstring file = L"; written by hand\r\n"
                              L"[Other]\r\n"
                              L"SnoozeTime=1\r\n"
                              L"[Main]\r\n"
                              L"; comment in the section\r\n"
                              L"SnoozeTime=300\r\n"
                              L"this line is damaged\r\n"
                              L"ArrangeBy=2\r\n"
                              L"\r\n"
                              L"[Tail]\n"
                              L"x=y";
    IniDocument doc = IniDocument::Parse(file);
    // Only the SnoozeTime of Main changes; the one in Other keeps its 1. The new StayOnTop goes
    // before the blank line that closes the section, and all line ends come out as CR LF, even
    // after the last line, which had none.
    doc.Set(L"SnoozeTime", L"540");
    doc.Erase(L"ArrangeBy");
    doc.Set(L"StayOnTop", L"1");
    EXPECT_EQ(doc.Text(), L"; written by hand\r\n"
                          L"[Other]\r\n"
                          L"SnoozeTime=1\r\n"
                          L"[Main]\r\n"
                          L"; comment in the section\r\n"
                          L"SnoozeTime=540\r\n"
                          L"this line is damaged\r\n"
                          L"StayOnTop=1\r\n"
                          L"\r\n"
                          L"[Tail]\r\n"
                          L"x=y\r\n");
}

TEST(IniDocument, ReadsNameValueLinesOfItsSectionOnly) {
    IniDocument doc = IniDocument::Parse(L"Loose=1\n"
                                         L"[ main ]\n"
                                         L"  Label =  two  words \n"
                                         L"Line=a=b\n"
                                         L"Empty=\n"
                                         L";Hidden=1\n"
                                         L"=orphan\n"
                                         L"label=second\n"
                                         L"[Other]\n"
                                         L"Other=1\n");
    // The section name matches despite spaces and case. Names are trimmed but values keep their
    // spaces, and the first equals sign divides the line, so Line holds "a=b".
    EXPECT_EQ(doc.Values(), (Values{{L"Label", L"  two  words "}, {L"Line", L"a=b"}, {L"Empty", L""}}));
    ASSERT_NE(doc.Find(L"LABEL"), nullptr);
    EXPECT_EQ(*doc.Find(L"LABEL"), L"  two  words ");
    for (auto absent : {L"Loose", L"Hidden", L"Other", L""}) EXPECT_EQ(doc.Find(absent), nullptr) << absent;
    // Only the first of a repeated name can be read; saving drops the second for good.
    EXPECT_EQ(IniDocument::Parse(doc.Text()).Values(), doc.Values());
    EXPECT_EQ(doc.Text().find(L"second"), std::wstring::npos);
}

TEST(IniDocument, RepeatedSectionHeaderContinuesTheSection) {
    // The second header is merged into the first section: B moves up there, A=3 is dropped because
    // A is already 1, and A=9 remains with Other.
    IniDocument doc = IniDocument::Parse(L"[Main]\nA=1\n[Other]\nA=9\n[MAIN]\nB=2\nA=3\n");
    EXPECT_EQ(doc.Values(), (Values{{L"A", L"1"}, {L"B", L"2"}}));
    EXPECT_EQ(doc.Text(), L"[Main]\r\nA=1\r\nB=2\r\n[Other]\r\nA=9\r\n");
}

TEST(IniDocument, NewSectionIsAddedWhenFirstSet) {
    IniDocument doc = IniDocument::Parse(L"[Other]\r\nx=1\r\n");
    EXPECT_EQ(doc.Text(), L"[Other]\r\nx=1\r\n");
    // Each CR and each LF becomes one space, so CR LF leaves two. A real line break would end the
    // value and turn the rest into lines of its own.
    doc.Set(L"Label", L"one\r\ntwo\nthree");
    EXPECT_EQ(doc.Text(), L"[Other]\r\nx=1\r\n[Main]\r\nLabel=one  two three\r\n");
}

TEST(IniDocument, ManyErasuresKeepOrderAndLookups) {
    IniDocument doc;
    for (int i = 0; i < 300; ++i) doc.Set(L"K" + std::to_wstring(i), std::to_wstring(i));
    // The two loops erase 200 of the 300 names and leave K2, K5 and so on up to K299. Many
    // removals in a row put the name lookup to the test, since the places of later entries shift.
    for (int i = 0; i < 300; i += 3) doc.Erase(L"K" + std::to_wstring(i));
    for (int i = 0; i < 300; i += 3) doc.Erase(L"K" + std::to_wstring(i + 1));
    // K0 was erased, so it comes back at the end, whereas K2 still exists and is changed in place.
    // That makes 101 entries.
    doc.Set(L"K0", L"back");
    doc.Set(L"K2", L"changed");
    Values expected;
    for (int i = 2; i < 300; i += 3)
        expected.emplace_back(L"K" + std::to_wstring(i), i == 2 ? L"changed" : std::to_wstring(i));
    expected.emplace_back(L"K0", L"back");
    EXPECT_EQ(doc.Values(), expected);
    EXPECT_EQ(doc.Count(), expected.size());
    EXPECT_EQ(doc.Find(L"K1"), nullptr);
    ASSERT_NE(doc.Find(L"K299"), nullptr);
    EXPECT_EQ(*doc.Find(L"K299"), L"299");
}

} // namespace
