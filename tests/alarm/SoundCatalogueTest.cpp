/*
 * Checks how a sound's stored name, its translated display text and its file on disk are turned
 * into one another. GermanText stands in for a language file and is passed as a callback to the
 * translator and to both catalogue builders. The lookup and file tests use catalogues written out
 * by hand, so they do not depend on the builders.
 */
#include "alarm/SoundCatalogue.h"
#include "alarm/SoundEngine.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// A language with some sound names translated; the others fall back as Lang's GetText does.
std::wstring GermanText(int number, const std::wstring& fallback) {
    // The keys are text numbers as KnownSoundNames assigns them, 139 plus the position in its
    // list. With just four entries, names such as Piano take the fallback path.
    static const std::map<int, std::wstring> texts = {
        {140, L"Glocken"}, {144, L"Klassisch"}, {149, L"Gitarre"}, {152, L"Spieluhr"}};
    auto it = texts.find(number);
    return it == texts.end() ? fallback : it->second;
}

// A name that is not known as a whole may lose one final digit and be tried again: Bells7 gives
// Bells, then Glocken, then the separator and the 7 are put back. If the shortened name is unknown
// too, the input returns untouched, including its letter case.
TEST(SoundCatalogue, TranslateSoundNameKeepsADigitSuffix) {
    struct Case {
        const wchar_t* name;
        const wchar_t* numberSpace;
        const wchar_t* expected;
    } cases[] = {
        {L"Guitar", L" ", L"Gitarre"},
        {L"GUITAR", L" ", L"Gitarre"}, // known names match in any letter case
        {L"Bells7", L" ", L"Glocken 7"},
        {L"Bells7", L"", L"Glocken7"}, // CJK and Korean put no space before the number
        {L"Classic2", L" ", L"Klassisch 2"},
        {L"MusicBox", L" ", L"Spieluhr"},
        {L"Piano", L" ", L"piano"}, // untranslated: GetText's fallback, the lower-case name
        {L"Piano3", L" ", L"piano 3"},
        {L"PhoneCall", L" ", L"PhoneCall"}, // not a known name: unchanged
        {L"MySong2", L" ", L"MySong2"},     // unchanged with its digit
        {L"Bells77", L" ", L"Bells77"},     // one digit only: "bells7" is not known
        {L"7", L" ", L"7"},
        {L"", L" ", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateSoundName(c.name, GermanText, c.numberSpace), c.expected) << c.name;
}

// A name's text number follows from its position, so inserting or moving a name shifts the texts
// of those after it. The last of the 24, at index 23, has text 162.
TEST(SoundCatalogue, KnowsTheTwentyFourNamesWithTheirTexts) {
    const auto& known = KnownSoundNames();
    // This has to be an ASSERT: with a shorter list the index 14 below would read past its end.
    ASSERT_EQ(known.size(), 24u);
    for (size_t i = 0; i < known.size(); ++i) EXPECT_EQ(known[i].textNumber, 139 + static_cast<int>(i));
    EXPECT_STREQ(known.front().name, L"alarm");
    EXPECT_STREQ(known[14].name, L"paradiseisland");
    EXPECT_STREQ(known.back().name, L"xylophone");
}

// The files keep the order they were given in, after one leading entry whose empty stored name
// means no sound. The extension is removed in either letter case, and a name without a
// translation, such as Own, is shown as stored.
TEST(SoundCatalogue, BuildStartsWithNoneAndKeepsTheSearchOrder) {
    auto catalogue = BuildSoundCatalogue({L"Guitar.mp3", L"Bells7.mp3", L"Own.MP3"}, GermanText, L" ", L"(Keiner)");
    ASSERT_EQ(catalogue.size(), 4u);
    EXPECT_EQ(catalogue[0].StoredName, L"");
    EXPECT_EQ(catalogue[0].DisplayName, L"(Keiner)");
    EXPECT_EQ(catalogue[1].StoredName, L"Guitar");
    EXPECT_EQ(catalogue[1].DisplayName, L"Gitarre");
    EXPECT_EQ(catalogue[2].StoredName, L"Bells7");
    EXPECT_EQ(catalogue[2].DisplayName, L"Glocken 7");
    EXPECT_EQ(catalogue[3].StoredName, L"Own");
    EXPECT_EQ(catalogue[3].DisplayName, L"Own");
}

TEST(SoundCatalogue, BuildFromFolderTakesOnlyMp3Files) {
    ScratchFolder folder;
    for (const wchar_t* name : {L"Guitar.mp3", L"Bells7.mp3", L"Note.wav", L"Readme.txt"})
        ASSERT_TRUE(WriteFileAtomic(folder.File(name), "x"));
    // A folder whose name ends in .mp3 must be left out as well, so the extension alone does not
    // decide.
    ASSERT_TRUE(CreateFolder(folder.File(L"Folder.mp3")));
    auto catalogue = BuildSoundCatalogueFromFolder(folder.Path() + L"\\", GermanText, L" ", L"(None)");
    std::vector<std::wstring> stored;
    for (const auto& entry : catalogue) stored.push_back(entry.StoredName);
    // The order of a folder listing is not fixed, hence the sort. It skips the first entry,
    // because sorting that too would move the empty name to the front and hide a misplaced one.
    std::sort(stored.begin() + 1, stored.end());
    EXPECT_EQ(stored, (std::vector<std::wstring>{L"", L"Bells7", L"Guitar"}));
}

// Both directions compare exactly and return their input when nothing matches, which lets a full
// path pass through a lookup unchanged. Guitar and Twin share one display text, so the text leads
// back to Guitar and Twin cannot be reached from it.
TEST(SoundCatalogue, MappingsAreExactAndFallBackToTheText) {
    std::vector<TKxLangSoundName> catalogue = {
        {L"", L"(None)"}, {L"Guitar", L"Gitarre"}, {L"Guitar2", L"Gitarre 2"}, {L"Twin", L"Gitarre"}};
    EXPECT_EQ(SoundDisplayName(catalogue, L"Guitar"), L"Gitarre");
    EXPECT_EQ(SoundDisplayName(catalogue, L""), L"(None)");
    EXPECT_EQ(SoundDisplayName(catalogue, L"guitar"), L"guitar"); // case matters
    EXPECT_EQ(SoundDisplayName(catalogue, L"C:\\a.mp3"), L"C:\\a.mp3");
    EXPECT_EQ(SoundStoredName(catalogue, L"Gitarre"), L"Guitar"); // the first match wins
    EXPECT_EQ(SoundStoredName(catalogue, L"Gitarre 2"), L"Guitar2");
    EXPECT_EQ(SoundStoredName(catalogue, L"(None)"), L"");
    EXPECT_EQ(SoundStoredName(catalogue, L"GITARRE"), L"GITARRE");
}

// A bare word is taken as a stored or display name and becomes a .mp3 in the sounds folder; a
// reference with a path separator or an extension passes through as it is. The empty reference
// stays empty even though the catalogue has an entry for it, so no path ending in "\.mp3" is made
// up.
TEST(SoundCatalogue, ResolveSoundFile) {
    std::vector<TKxLangSoundName> catalogue = {{L"", L"(None)"}, {L"Guitar", L"Gitarre"}, {L"Bells7", L"Glocken 7"}};
    const std::wstring sounds = L"C:\\Quorvant\\Sounds\\";
    struct Case {
        const wchar_t* reference;
        std::wstring expected;
    } cases[] = {
        {L"Guitar", sounds + L"Guitar.mp3"},
        {L"Gitarre", sounds + L"Guitar.mp3"}, // a display name plays the same file
        {L"Glocken 7", sounds + L"Bells7.mp3"},
        {L"Removed", sounds + L"Removed.mp3"}, // a name without a catalogue entry still names a file
        {L"", L""},
        {L"D:\\Music\\song.ogg", L"D:\\Music\\song.ogg"},
        {L"song.mp3", L"song.mp3"},
        {L"D:/Music", L"D:/Music"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"https://example.org/x", L"https://example.org/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveSoundFile(c.reference, catalogue, sounds), c.expected) << c.reference;
}

} // namespace
