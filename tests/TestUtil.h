// Small helpers shared by the test executables.
#pragma once

#include <string>

// The build folder, where a test may leave files for a look (pictures, logs): QUORVANT_BINARY_DIR, which
// ctest sets, or else the folder of the test executable, which lies in the build too; never the
// working folder. In the form the product's file functions take (a Windows path under Wine).
std::wstring BuildFolder();

// The source tree's Langs folder (QUORVANT_SOURCE_DIR, which ctest sets, + "Langs"), in the same
// form; empty when the variable is not set.
std::wstring ShippedLangsFolder();

// A fresh empty folder for one test, removed with everything in it at the end of the scope.
// Path() is in the form the product's file functions take (a Windows path under Wine).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const;  // Path() + "\" + name

private:
    std::wstring path_;
};
