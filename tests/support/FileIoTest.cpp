/*
 * Checks the file helpers against real files in a scratch folder. Failures come back as values:
 * false from the operations, an empty optional from ReadFileBytes and an empty list from
 * FindFiles. Each test has its own folder, so a listing of it shows exactly what the calls left
 * behind.
 */
#include "support/FileIo.h"

#include "tests/TestUtil.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(FileIo, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    ScratchFolder dir;
    const std::wstring path = dir.File(L"Data.ini");
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    ASSERT_TRUE(WriteFileAtomic(path, "second, longer"));
    EXPECT_EQ(ReadFileBytes(path), "second, longer");
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    // An empty file reads as an empty string, not as the missing value that an absent file gives.
    EXPECT_EQ(ReadFileBytes(path), "");
    // The listing takes in all names, so a temporary file left by one of the three writes would
    // show up here.
    EXPECT_EQ(FindFiles(dir.Path(), L"*"), std::vector<std::wstring>{L"Data.ini"});
}

TEST(FileIo, AtomicWriteIntoMissingFolderFailsWithoutCreatingAnything) {
    ScratchFolder dir;
    // The folder named in the path is not created on the way; the listing below stays empty.
    EXPECT_FALSE(WriteFileAtomic(dir.File(L"missing\\Data.ini"), "x"));
    EXPECT_TRUE(FindFiles(dir.Path(), L"*").empty());
}

TEST(FileIo, ExistenceDistinguishesFilesAndFolders) {
    ScratchFolder dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File(L"a.txt"), "x"));
    ASSERT_TRUE(CreateFolder(dir.File(L"sub")));
    EXPECT_TRUE(FileExists(dir.File(L"a.txt")));
    EXPECT_FALSE(DirectoryExists(dir.File(L"a.txt")));
    EXPECT_TRUE(DirectoryExists(dir.File(L"sub")));
    EXPECT_FALSE(FileExists(dir.File(L"sub")));
    EXPECT_FALSE(ReadFileBytes(dir.File(L"none")).has_value());
}

TEST(FileIo, FindFilesMatchesPatternIgnoringCaseAndSkipsFolders) {
    ScratchFolder dir;
    for (auto name : {L"Glow.mp3", L"bells.MP3", L"notes.txt"}) ASSERT_TRUE(WriteFileAtomic(dir.File(name), "x"));
    // A folder whose name fits the pattern, which must not be listed.
    ASSERT_TRUE(CreateFolder(dir.File(L"folder.mp3")));
    auto names = FindFiles(dir.Path(), L"*.mp3");
    // Sorted so that the test does not depend on the order of the listing. Capitals sort before
    // small letters, hence "Glow" before "bells".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Glow.mp3", L"bells.MP3"}));
}

TEST(FileIo, CopyAndRemove) {
    ScratchFolder dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File(L"Log.txt"), "one"));
    ASSERT_TRUE(WriteFileAtomic(dir.File(L"Log_2.txt"), "old"));
    EXPECT_TRUE(CopyFileOver(dir.File(L"Log.txt"), dir.File(L"Log_2.txt")));
    EXPECT_EQ(ReadFileBytes(dir.File(L"Log_2.txt")), "one");
    EXPECT_TRUE(RemoveFile(dir.File(L"Log.txt")));
    // Removing a file that is no longer there reports failure.
    EXPECT_FALSE(RemoveFile(dir.File(L"Log.txt")));
}

} // namespace
