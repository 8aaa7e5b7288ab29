// KxBringWindow.exe as built, started the way the program starts it, against real windows; and
// the program's side when the helper cannot be started.
#include "support/FileIo.h"
#include "tests/support/WinTestWindows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The variable must hold a path without a drive, since Z: is put before it: /b/out gives
// Z:\b\out\bin\KxBringWindow.exe.
std::wstring HelperPath() {
    wchar_t dir[4096];
    DWORD n = GetEnvironmentVariableW(L"QUORVANT_BINARY_DIR", dir, 4096);
    std::wstring path(dir, n);
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path + L"\\bin\\KxBringWindow.exe";
}

// The timeout is a setting of the whole session, not of this process, so a change made by the
// helper can be seen from here.
DWORD LockTimeout() {
    DWORD value = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &value, 0);
    return value;
}
void SetLockTimeout(DWORD value) {
    // Setting takes the number itself in the pointer parameter, whereas getting takes the address
    // of a variable. The last 0 keeps the value out of the user's stored profile.
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(uintptr_t(value)), 0);
}

// Runs the helper with the raw argument text and waits for it; its exit code, or -1 when it
// did not start or end within the time.
long RunHelper(const std::wstring& arguments) {
    std::wstring path = HelperPath();
    // The path is quoted because it may contain blanks. The arguments are appended as they are, so
    // a test can pass its own quotes through to the helper.
    std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the modifiable buffer of a local
    // string and not a constant.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &si, &pi))
        return -1;
    long result = -1;
    // Pumping meanwhile: the windows the helper works on belong to this thread.
    if (WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000)) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        result = static_cast<long>(code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

// Window handles carry 32 significant bits even in 64-bit processes, so the cast loses nothing.
std::wstring Decimal(HWND window) {
    return std::to_wstring(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
}
std::wstring DollarHex(HWND window) {
    // The longest text is $ with eight digits and the terminating null, ten places in all.
    wchar_t text[16];
    swprintf(text, 16, L"$%X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    return text;
}

// Starts each test with front_ in the foreground, back_ behind it and a known lock timeout. The
// windows are members, so they exist before SetUp and outlive TearDown.
class KxBringWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedTimeout_ = LockTimeout();
        // A marker value: if the helper changes the timeout and does not put it back, the tests
        // see something other than 123456.
        SetLockTimeout(123456);
        SetForegroundWindow(front_.hwnd);
        // If this fails, the test body is skipped but TearDown still runs, so the saved timeout is
        // put back in that case too.
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_.hwnd; }));
    }
    void TearDown() override { SetLockTimeout(savedTimeout_); }

    TestWindow back_{150, 150}, front_{200, 200};
    DWORD savedTimeout_ = 0;
};

// Exit code 0 is expected for bad input as well, so the code alone proves little; the foreground
// window and the timeout have to be compared too.
TEST_F(KxBringWindow, UnusableArgumentsEndAtOnceAndChangeNothing) {
    // "$7FFFFFFF" is in range, but no window has that handle.
    for (const wchar_t* arguments : {L"", L"abc", L"99999999999", L"$7FFFFFFF", L"\"\"", L"0"}) {
        EXPECT_EQ(RunHelper(arguments), 0) << arguments;
        EXPECT_EQ(GetForegroundWindow(), front_.hwnd) << arguments;
        EXPECT_EQ(LockTimeout(), 123456u) << arguments;
    }
    // A handle above the signed range is refused too, even when its low bits name a window.
    const auto handle = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(back_.hwnd));
    // A handle of 0x1A2B becomes 0x100001A2B here. Keeping just the low 32 bits would bring back_
    // forward and fail the next check.
    EXPECT_EQ(RunHelper(std::to_wstring(handle + 0x100000000ull)), 0);
    EXPECT_EQ(GetForegroundWindow(), front_.hwnd);
}

TEST_F(KxBringWindow, ABackgroundWindowComesToTheFrontAndTheLockTimeoutIsRestored) {
    // The third argument reads as " 1234" followed by 999: the quotes keep the leading blank,
    // which the conversion skips, and the second argument is ignored.
    struct Case {
        const char* name;
        std::wstring argument;
    } cases[] = {{"decimal", Decimal(back_.hwnd)},
                 {"hexadecimal after $", DollarHex(back_.hwnd)},
                 {"quoted, with blanks and other arguments", L"\" " + Decimal(back_.hwnd) + L"\" 999"}};
    for (const auto& c : cases) {
        // The round before left back_ in front, so without this reset a helper that did nothing
        // would pass.
        SetForegroundWindow(front_.hwnd);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_.hwnd; }));
        EXPECT_EQ(RunHelper(c.argument), 0) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd; })) << c.name;
        EXPECT_EQ(LockTimeout(), 123456u) << c.name;
    }
}

TEST_F(KxBringWindow, AMinimizedBackgroundWindowIsRestoredInFront) {
    // Minimizes without activating another window, so front_ keeps the foreground.
    ShowWindow(back_.hwnd, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(back_.hwnd));
    EXPECT_EQ(RunHelper(Decimal(back_.hwnd)), 0);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd && !IsIconic(back_.hwnd); }));
    EXPECT_EQ(LockTimeout(), 123456u);
}

TEST_F(KxBringWindow, AHiddenWindowStaysHiddenEvenWhenMinimized) {
    TestWindow hidden(10, 10, 100, 100, false);
    TestWindow hiddenMinimized(10, 10, 100, 100, false);
    // Hiding does not undo minimizing, so the window ends up both hidden and iconic. A plain
    // restore would make it visible, which is what this test rules out.
    ShowWindow(hiddenMinimized.hwnd, SW_SHOWMINNOACTIVE);
    ShowWindow(hiddenMinimized.hwnd, SW_HIDE);
    ASSERT_TRUE(IsIconic(hiddenMinimized.hwnd));
    SetForegroundWindow(front_.hwnd);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_.hwnd; }));
    for (HWND window : {hidden.hwnd, hiddenMinimized.hwnd}) {
        EXPECT_EQ(RunHelper(Decimal(window)), 0);
        // There is no event to wait for when nothing should happen, so a fixed wait gives a late
        // change time to show.
        WaitProcessingMessages(100);
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(GetForegroundWindow(), front_.hwnd);
    }
    EXPECT_TRUE(IsIconic(hiddenMinimized.hwnd));
    EXPECT_EQ(LockTimeout(), 123456u);
}

TEST_F(KxBringWindow, AMinimizedForegroundWindowIsRestored) {
    ShowWindow(front_.hwnd, SW_SHOWMINIMIZED);
    SetForegroundWindow(front_.hwnd);
    // Both states must hold at once before the helper runs; otherwise the test would cover a
    // background window or one that was never minimized.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(front_.hwnd) && GetForegroundWindow() == front_.hwnd; }));
    EXPECT_EQ(RunHelper(Decimal(front_.hwnd)), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(front_.hwnd); }));
    EXPECT_EQ(GetForegroundWindow(), front_.hwnd);
    EXPECT_EQ(LockTimeout(), 123456u);
}

TEST_F(KxBringWindow, AClosedWindowsHandleDoesNothing) {
    // Just the handle's value outlives the inner scope; the window object is gone before the
    // helper runs.
    HWND closed;
    {
        TestWindow gone;
        closed = gone.hwnd;
    }
    EXPECT_EQ(RunHelper(Decimal(closed)), 0);
    EXPECT_EQ(GetForegroundWindow(), front_.hwnd);
}

// ---- The file as built

TEST(KxBringWindowFile, ConsoleProgramWithItsManifestAndNoVersionResource) {
    // An unreadable file counts as empty and ends the test at the size check, before the headers
    // are reached by offset.
    const std::string bytes = ReadFileBytes(HelperPath()).value_or("");
    ASSERT_GT(bytes.size(), 0x200u);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);

    // Mapped as data, so none of the program's code runs and the handle serves resource lookups
    // only.
    HMODULE module =
        LoadLibraryExW(HelperPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_ICON), nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(resource, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    // The resource has no terminating null, so its size is passed along. The copy must be made
    // before FreeLibrary, which unmaps the data.
    const std::string manifest(data, SizeofResource(module, resource));
    FreeLibrary(module);

    // Attributes in the order they are written.
    for (
        const char* part : {
            R"(<assemblyIdentity type="win32" name="MarrowickApplication" version="1.0.0.0" processorArchitecture="*"/>)",
            R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
            R"(processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)",
            R"(<requestedExecutionLevel level="asInvoker" uiAccess="true"/>)",
            R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
            R"(<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>)",
            R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)",
            R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)",
            R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)",
            R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
        })
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    size_t supported = 0;
    for (size_t at = manifest.find("<supportedOS"); at != std::string::npos; at = manifest.find("<supportedOS", at + 1))
        ++supported;
    // The five identifiers were each found above, so a count of five means that there is no
    // further entry.
    EXPECT_EQ(supported, 5u);
    // The dpiAware element checked above does not match this longer name.
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

// ---- The program's side

TEST_F(KxBringWindow, AHelperThatCannotBeStartedLeavesTheWorkToTheProgram) {
    ScratchProgramFolder program;
    CapabilitiesScope caps(Windows10Flags());
    // Windows refuses a uiAccess program outside a protected folder or unsigned; a file that is
    // no program is refused the same way here.
    const std::wstring helper = JoinPath(ProgramFolder(), L"KxBringWindow.exe");
    ASSERT_TRUE(WriteFileAtomic(helper, "not a program"));
    BringWindowToFront(back_.hwnd);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd; }));
    EXPECT_EQ(LockTimeout(), 123456u);
    // No error box of the shell is left behind.
    EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr);
}

} // namespace
