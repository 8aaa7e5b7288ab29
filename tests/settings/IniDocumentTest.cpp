/*
 * Checks that an INI text can be parsed, changed and written back with only the intended lines
 * altered. Most tests send a text through Parse, apply Set or Erase, and compare Text, the whole
 * file, with Values, Find and Count, which see the [Main] section alone. The later tests add Lend,
 * by which a shared list of texts takes the place of the document's own numbered values. Lending
 * must not show from outside, so those tests compare a lending document with one that was parsed
 * from the same text and lent nothing.
 */
#include "settings/IniDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cwctype>

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// SnoozeTime in [Other] has the same name and must stay at 1. The new StayOnTop goes after the
// section's last line that is not blank, which keeps the empty line before [Tail]. Line ends come
// out as CR LF throughout, also after the last line, which had none.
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

// The header matches despite its blanks and lower case. Names lose the blanks around them, values
// keep theirs, and a line is split at its first equals sign, so Line=a=b gives the value a=b.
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
    EXPECT_EQ(doc.Values(), (Values{{L"Label", L"  two  words "}, {L"Line", L"a=b"}, {L"Empty", L""}}));
    ASSERT_TRUE(doc.Find(L"LABEL"));
    EXPECT_EQ(*doc.Find(L"LABEL"), L"  two  words ");
    // Loose stands before any header, Hidden is a comment and Other belongs to another section.
    // The empty name must not find the =orphan line.
    for (auto absent : {L"Loose", L"Hidden", L"Other", L""}) EXPECT_FALSE(doc.Find(absent)) << absent;
    // Only the first of a repeated name can be read; saving drops the second for good.
    EXPECT_EQ(IniDocument::Parse(doc.Text()).Values(), doc.Values());
    EXPECT_EQ(doc.Text().find(L"second"), std::wstring::npos);
}

// The second header differs only in case, so its lines join the first section and the header
// itself disappears. B=2 moves up before [Other], while A=3 is dropped because A already has the
// value 1.
TEST(IniDocument, RepeatedSectionHeaderContinuesTheSection) {
    IniDocument doc = IniDocument::Parse(L"[Main]\nA=1\n[Other]\nA=9\n[MAIN]\nB=2\nA=3\n");
    EXPECT_EQ(doc.Values(), (Values{{L"A", L"1"}, {L"B", L"2"}}));
    EXPECT_EQ(doc.Text(), L"[Main]\r\nA=1\r\nB=2\r\n[Other]\r\nA=9\r\n");
}

TEST(IniDocument, NewSectionIsAddedWhenFirstSet) {
    IniDocument doc = IniDocument::Parse(L"[Other]\r\nx=1\r\n");
    EXPECT_EQ(doc.Text(), L"[Other]\r\nx=1\r\n");
    // Each CR and each LF becomes one blank, so a value can't break into further lines: CR LF
    // gives two blanks after "one", the lone LF gives one after "two".
    doc.Set(L"Label", L"one\r\ntwo\nthree");
    EXPECT_EQ(doc.Text(), L"[Other]\r\nx=1\r\n[Main]\r\nLabel=one  two three\r\n");
}

// The first pass erases K0, K3 up to K297, the second K1, K4 up to K298, which leaves the 100
// names K2, K5 up to K299. K0 was erased, so setting it again adds it at the end, while K2 changes
// in place. That makes 101 values.
TEST(IniDocument, ManyErasuresKeepOrderAndLookups) {
    IniDocument doc;
    for (int i = 0; i < 300; ++i) doc.Set(L"K" + std::to_wstring(i), std::to_wstring(i));
    for (int i = 0; i < 300; i += 3) doc.Erase(L"K" + std::to_wstring(i));
    for (int i = 0; i < 300; i += 3) doc.Erase(L"K" + std::to_wstring(i + 1));
    doc.Set(L"K0", L"back");
    doc.Set(L"K2", L"changed");
    Values expected;
    for (int i = 2; i < 300; i += 3)
        expected.emplace_back(L"K" + std::to_wstring(i), i == 2 ? L"changed" : std::to_wstring(i));
    expected.emplace_back(L"K0", L"back");
    EXPECT_EQ(doc.Values(), expected);
    EXPECT_EQ(doc.Count(), expected.size());
    EXPECT_FALSE(doc.Find(L"K1"));
    ASSERT_TRUE(doc.Find(L"K299"));
    EXPECT_EQ(*doc.Find(L"K299"), L"299");
}

// The section's texts share one buffer: values that shrink are rewritten in place, values that
// grow move, and the space left behind is reclaimed, while every name keeps its line and value.
TEST(IniDocument, RewrittenValuesKeepTheirLinesAcrossGrowthAndReclaim) {
    // The comment after A=1 shows where new values go: they are added below it, and it must stay
    // between A and AlarmsList0.
    IniDocument doc = IniDocument::Parse(L"; head\r\n[Main]\r\nA=1\r\n; between\r\n");
    std::vector<std::wstring> names{L"A"}, values{L"1"};
    for (int i = 0; i < 200; ++i) {
        names.push_back(L"AlarmsList" + std::to_wstring(i));
        values.push_back(std::wstring(20 + i % 7, L'x'));
        doc.Set(names.back(), values.back());
    }
    for (int round = 0; round < 40; ++round) {
        // The step goes through 1, 2 and 3 from round to round, so some values are rewritten while
        // their neighbours keep older texts.
        for (size_t i = 0; i < names.size(); i += 1 + round % 3) {
            // Lengths run from 0 to 89 and the letter changes with the round. In round 1 item 0
            // gets 13 times b, in round 2 it gets 26 times c, so texts grow, shrink and at times
            // become empty.
            values[i] = std::wstring(static_cast<size_t>((round * 13 + i) % 90), static_cast<wchar_t>(L'a' + round % 26));
            std::wstring name = names[i];
            // Odd rounds look the name up in capitals. The expected values below use the first
            // spelling, so a Set must find the line without regard to case and leave its name as
            // it was.
            if (round % 2) std::transform(name.begin(), name.end(), name.begin(), ::towupper);
            doc.Set(name, values[i]);
        }
    }
    Values expected{{L"A", values[0]}};
    for (size_t i = 1; i < names.size(); ++i) expected.emplace_back(names[i], values[i]);
    EXPECT_EQ(doc.Values(), expected);
    for (size_t i = 0; i < names.size(); i += 17) {
        ASSERT_TRUE(doc.Find(names[i])) << i;
        EXPECT_EQ(*doc.Find(names[i]), values[i]) << i;
    }
    std::wstring text = doc.Text();
    // A search backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(text.rfind(L"; head\r\n[Main]\r\nA=" + values[0] + L"\r\n; between\r\nAlarmsList0=", 0), 0u);
    // Text that was written once must come out the same after another parse, empty values
    // included.
    EXPECT_EQ(IniDocument::Parse(text).Text(), text);
}

// ---- Lent values: the holder's lines stand for the document's own ----

using Items = std::vector<std::wstring>;
// The items are const, so a document that borrows them can read but not change them, and ownership
// is shared with the caller.
std::shared_ptr<const Items> Shared(Items items) {
    return std::make_shared<const Items>(std::move(items));
}

// AlarmsList0 in [Other] must never be taken for the list. In [Main] the three items stand next to
// each other in order, and ArrangeBy separates them from AlarmsList3. All lines end in CR LF, so
// an unchanged document gives back exactly this text.
const std::wstring kListFile = L"[Other]\r\n"
                               L"AlarmsList0=not ours\r\n"
                               L"[Main]\r\n"
                               L"SnoozeTime=300\r\n"
                               L"AlarmsListCount=3\r\n"
                               L"AlarmsList0=a\r\n"
                               L"AlarmsList1=b\r\n"
                               L"AlarmsList2=c\r\n"
                               L"ArrangeBy=2\r\n"
                               L"AlarmsList3=beyond the count\r\n"
                               L"\r\n"
                               L"[Tail]\r\n";

TEST(IniDocument, LentValuesReadAndChangeAsTheDocumentsOwn) {
    // Each step on a document that lent its list and on one that did not: the same text and values.
    using Step = std::function<void(IniDocument&)>;
    // The steps run on both documents, so TakeBack is also called on one that has lent nothing and
    // must do no harm there.
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } const cases[] = {
        {"nothing", {}},
        {"a lent value set", {[](IniDocument& d) { d.Set(L"AlarmsList1", L"B"); }}},
        {"a lent value set by another case", {[](IniDocument& d) { d.Set(L"alarmslist2", L"C"); }}},
        {"a lent value erased", {[](IniDocument& d) { d.Erase(L"AlarmsList0"); }}},
        {"other values set and added", {[](IniDocument& d) { d.Set(L"SnoozeTime", L"60"); },
                                        [](IniDocument& d) { d.Set(L"AlarmsList4", L"new"); },
                                        [](IniDocument& d) { d.Set(L"AlarmsListCount", L"5"); }}},
        {"the value beyond the lent ones erased", {[](IniDocument& d) { d.Erase(L"AlarmsList3"); }}},
        {"taken back", {[](IniDocument& d) { d.TakeBack(); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniDocument own = IniDocument::Parse(kListFile);
        IniDocument lent = IniDocument::Parse(kListFile);
        auto items = Shared({L"a", L"b", L"c"});
        ASSERT_TRUE(lent.Lend(L"AlarmsList", items));
        EXPECT_EQ(lent.Text(), own.Text());
        for (const Step& step : c.steps) {
            step(own);
            step(lent);
        }
        EXPECT_EQ(lent.Text(), own.Text());
        EXPECT_EQ(lent.Values(), own.Values());
        EXPECT_EQ(lent.Count(), own.Count());
        // AlarmsList01 has the value of index 1 but not its spelling, and AlarmsList has no
        // number; neither may be answered from the lent items. The name in capitals must be.
        for (const wchar_t* name : {L"AlarmsList0", L"ALARMSLIST1", L"AlarmsList2", L"AlarmsList3", L"AlarmsList01",
                                    L"AlarmsList", L"AlarmsListCount", L"AlarmsList4"})
            EXPECT_EQ(lent.Find(name), own.Find(name)) << name;
        EXPECT_EQ(*items, (Items{L"a", L"b", L"c"})) << "the holder's lines are never written";
    }
}

// Items can be lent only if their lines start at index 0, follow each other with nothing between,
// have names spelled exactly alike and hold equal texts. A shorter list that matches the first
// lines is enough, an empty one is not. The case with five items fails because ArrangeBy stands
// before AlarmsList3 and no AlarmsList4 exists.
TEST(IniDocument, LendsOnlyWhatItHoldsExactlyInPlace) {
    struct Case {
        const char* what;
        std::wstring file;
        Items items;
        // What Lend should return for these items.
        bool lent;
    } const cases[] = {
        {"the stored list", kListFile, {L"a", L"b", L"c"}, true},
        {"a text that differs", kListFile, {L"a", L"B", L"c"}, false},
        {"fewer items than stored", kListFile, {L"a", L"b"}, true}, // then item 2 is an ordinary value
        {"more items than stored", kListFile, {L"a", L"b", L"c", L"beyond the count", L"x"}, false},
        {"none", kListFile, {}, false},
        {"out of order", L"[Main]\r\nAlarmsList1=b\r\nAlarmsList0=a\r\n", {L"a", L"b"}, false},
        {"a line between", L"[Main]\r\nAlarmsList0=a\r\n; note\r\nAlarmsList1=b\r\n", {L"a", L"b"}, false},
        {"another case", L"[Main]\r\nalarmsList0=a\r\nAlarmsList1=b\r\n", {L"a", L"b"}, false},
        {"a leading zero", L"[Main]\r\nAlarmsList0=a\r\nAlarmsList01=b\r\n", {L"a", L"b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniDocument doc = IniDocument::Parse(c.file);
        const std::wstring before = doc.Text();
        EXPECT_EQ(doc.Lend(L"AlarmsList", Shared(c.items)), c.lent);
        // Whether or not the items were lent, the document must read as it did before.
        EXPECT_EQ(doc.Text(), before);
        EXPECT_EQ(doc.Values(), IniDocument::Parse(c.file).Values());
    }
}

TEST(IniDocument, ALaterLendOfTheSameTextsKeepsThemLentAndOfOthersTakesTheOldOnesBack) {
    IniDocument doc = IniDocument::Parse(kListFile);
    // The test keeps no pointer to the list, so whatever the document still needs of it the
    // document has to hold itself.
    ASSERT_TRUE(doc.Lend(L"AlarmsList", Shared({L"a", L"b", L"c"})));
    // A different vector with the same texts, so the answer must depend on the contents and not on
    // the pointer.
    EXPECT_TRUE(doc.Lend(L"AlarmsList", Shared({L"a", L"b", L"c"}))) << "equal texts of another holder";
    // Other texts than stored are not lent: the document keeps the stored ones as its own.
    EXPECT_FALSE(doc.Lend(L"AlarmsList", Shared({L"x", L"b", L"c"})));
    EXPECT_EQ(doc.Text(), kListFile);
}

} // namespace
