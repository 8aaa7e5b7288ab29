/*
 * Checks both directions of a dialog filter: text divided by bars becomes description and pattern
 * pairs, and pairs become a block divided by NULs.
 */
#include "framework/FileFilter.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(FileFilter, PairsAreReadInOrder) {
    struct Case {
        std::wstring filter;
        std::vector<FilterEntry> entries;
    };
    const Case cases[] = {
        {L"Backups (*.tmr)|*.tmr|All files (*.*)|*.*", {{L"Backups (*.tmr)", L"*.tmr"}, {L"All files (*.*)", L"*.*"}}},
        {L"Audio|*.mp3;*.wav|", {{L"Audio", L"*.mp3;*.wav"}}},
        {L"Audio|*.mp3|Dangling", {{L"Audio", L"*.mp3"}}},
        // An empty description would end the box's list: the pattern stands in; an empty pattern is dropped.
        {L"|*.txt|Nothing||Any|*.*", {{L"*.txt", L"*.txt"}, {L"Any", L"*.*"}}},
        {L"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.entries) << c.filter.size();
}

TEST(FileFilter, TheDialogFormEndsWithTwoNuls) {
    std::wstring s = NullSeparatedFilter({{L"A", L"*.a"}, {L"B", L"*.*"}});
    // The explicit length keeps the embedded NULs, where a plain literal would end at the first: 2
    // + 4 + 2 + 4 characters, plus the closing NUL, make 13.
    EXPECT_EQ(s, std::wstring(L"A\0*.a\0B\0*.*\0\0", 13));
    EXPECT_EQ(NullSeparatedFilter({}), std::wstring(1, L'\0'));
}
