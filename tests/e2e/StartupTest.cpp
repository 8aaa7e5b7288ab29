// Start-up under damage and requests that must end the program at once: the real Quorvant.exe
// under Wine.
#include "tests/e2e/E2e.h"

#include "core/TimerRecord.h"
#include "framework/Messages_win.h"
#include "settings/Startup.h"
#include "settings/Startup_win.h"
#include "support/FileIo.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <shellapi.h>

using namespace std::chrono_literals;

namespace {

// The primary monitor's work area, as the program reads it for its window.
RECT WorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// The rig shows its taskbar, and takes it off the work area, only while some program has a tray
// icon; the program adds its own after its first paint. With one of the test's, the work area the
// program centres its window in is the one the test reads.
class TaskbarShown {
public:
    TaskbarShown() : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)) {
        NOTIFYICONDATAW icon = Icon();
        icon.uFlags = NIF_ICON;
        icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        Shell_NotifyIconW(NIM_ADD, &icon);
        e2e::WaitUntil([] { return WorkArea().bottom < GetSystemMetrics(SM_CYSCREEN); }, 5s);
    }
    ~TaskbarShown() {
        NOTIFYICONDATAW icon = Icon();
        Shell_NotifyIconW(NIM_DELETE, &icon);
        DestroyWindow(window_);
    }
    TaskbarShown(const TaskbarShown&) = delete;
    TaskbarShown& operator=(const TaskbarShown&) = delete;

private:
    NOTIFYICONDATAW Icon() const {
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = window_;
        icon.uID = 1;
        return icon;
    }
    HWND window_;
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
        e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane");
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
    }
    void TearDown() override { e2e::KillAllInstances(); }

    static void WritePlacement(int left, int top, int width, int height) {
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormLeft", static_cast<DWORD>(left));
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormTop", static_cast<DWORD>(top));
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormWidth", static_cast<DWORD>(width));
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormHeight", static_cast<DWORD>(height));
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormState", 0);
    }
};

TEST_F(Startup, AWrongTypedPlacementValueStartsTheWindowCentred) {
    struct Case {
        const wchar_t* name;
        DWORD type;
    } cases[] = {{L"TMainFormState", REG_SZ}, {L"TMainFormTop", REG_BINARY}, {L"TMainFormWidth", REG_SZ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        WritePlacement(40, 30, 700, 500);
        TaskbarShown taskbar;
        const wchar_t junk[] = L"12";
        RegSetKeyValueW(HKEY_CURRENT_USER, e2e::kSettingsKey, c.name, c.type, junk, sizeof junk);
        e2e::Process p;
        HWND window = e2e::StartAndWaitForWindow(p, L"");
        ASSERT_NE(window, nullptr) << "the program did not come up";
        RECT r{}, area = WorkArea();
        GetWindowRect(window, &r);
        EXPECT_NEAR((r.left + r.right) / 2, (area.left + area.right) / 2, 2);
        EXPECT_NEAR((r.top + r.bottom) / 2, (area.top + area.bottom) / 2, 2);
        EXPECT_TRUE(CloseProgram(p));
        // The exit writes a sound placement over the damaged one.
        EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, c.name).has_value());
    }
}

TEST_F(Startup, AWindowStoredOffEveryScreenComesBackOntoTheWorkArea) {
    WritePlacement(32767, -32768, 700, 500);
    TaskbarShown taskbar;
    e2e::Process p;
    HWND window = e2e::StartAndWaitForWindow(p, L"");
    ASSERT_NE(window, nullptr);
    RECT r{}, area = WorkArea();
    GetWindowRect(window, &r);
    EXPECT_GE(r.left, area.left);
    EXPECT_GE(r.top, area.top);
    EXPECT_LE(r.right, area.right);
    EXPECT_LE(r.bottom, area.bottom);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_TRUE(CloseProgram(p));
}

// The program's own message box that process p shows now, if any.
HWND MessageBoxOf(DWORD processId) {
    const std::vector<HWND> boxes = e2e::ProcessWindows(processId, L"TKxMessageForm", true);
    return boxes.empty() ? nullptr : boxes.front();
}

// Every text the box shows, one line per control.
std::wstring BoxTexts(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM lp) -> BOOL {
            *reinterpret_cast<std::wstring*>(lp) += e2e::WindowText(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The labels of the stored list (a floating window may have moved its timer's geometry).
std::vector<std::wstring> StoredLabels() {
    std::vector<std::wstring> labels;
    for (const std::wstring& line : e2e::ReadRegistryList(L"Alarms")) labels.push_back(ReadLabel(line));
    return labels;
}

TEST_F(Startup, AStoredTimerOfAnotherTypeIsSetAsideOnceAndTheBoxComesAfterTheMainWindow) {
    wchar_t appData[MAX_PATH] = L"";
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    const std::wstring dataFolder = std::wstring(appData) + L"\\Quorvant\\";
    // Good timers; one has a floating window, whose showing tells that the start-up has run up to
    // the point where the box would show.
    TTimerRecord floating = e2e::Countdown(L"Floating", 600, false, 600);
    floating.Window = L"AAAAAAAA1100      100      250      80       1";
    const std::vector<std::wstring> good = {FormatTimerLine(e2e::Countdown(L"First", 300, false, 300)),
                                            FormatTimerLine(floating)};
    const std::vector<std::wstring> labels = {L"First", L"Floating"};
    const std::wstring anything = FormatTimerLine(e2e::Countdown(L"Replaced", 60, false, 60));
    struct Case {
        const wchar_t* type;
        DWORD code;
        std::string bytes;
    } const cases[] = {
        {L"REG_DWORD", REG_DWORD, std::string("\x2A\0\0\0", 4)},
        {L"REG_BINARY", REG_BINARY, std::string("\x01\0\xFF", 3)},
        {L"REG_QWORD", REG_QWORD, std::string("\x07\0\0\0\x01\0\0\0", 8)},
        {L"REG_MULTI_SZ", REG_MULTI_SZ, std::string("a\0b\0\0\0\0\0", 8)},
        {L"REG_NONE", REG_NONE, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.type));
        const std::wstring file = dataFolder + L"Set aside AlarmsList1 (" + c.type + L").bin";
        DeleteFileW(file.c_str());
        e2e::DeleteSettingsKey();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        e2e::WriteRegistryList(L"Alarms", {good[0], anything, good[1]});
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsList1", c.code, c.bytes.data(),
                                  static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);

        e2e::Process p = e2e::Start(L"");
        HWND box = nullptr;
        ASSERT_TRUE(e2e::WaitUntil([&] { return (box = MessageBoxOf(p.Id())) != nullptr; }, 20s)) << "no box";
        std::vector<HWND> mains = e2e::ProcessWindows(p.Id(), L"TMainForm", true);
        EXPECT_EQ(mains.size(), 1u) << "the main window shows before the box";
        const std::wstring text = BoxTexts(box);
        EXPECT_NE(text.find(L"\u201cAlarmsList1\u201d"), std::wstring::npos) << Narrow(text);
        EXPECT_NE(text.find(L"\u201c" + file + L"\u201d"), std::wstring::npos) << Narrow(text);
        EXPECT_NE(text.find(L"The other timers are fine."), std::wstring::npos) << Narrow(text);
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
        // Already out of the store while the box is open.
        EXPECT_EQ(StoredLabels(), labels);
        PostMessageW(box, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::WaitUntil([&] { return MessageBoxOf(p.Id()) == nullptr; }, 10s));
        ASSERT_TRUE(CloseProgram(p));
        EXPECT_EQ(StoredLabels(), labels);

        e2e::Process second = e2e::Start(L"");
        ASSERT_TRUE(
            e2e::WaitUntil([&] { return !e2e::ProcessWindows(second.Id(), L"TFloatingForm", true).empty(); }, 20s));
        HWND main = e2e::WaitForMainWindow(second.Id(), 20s);
        ASSERT_NE(main, nullptr);
        // Answered once the handler that would have shown the box is done with it.
        DWORD_PTR ignored = 0;
        ASSERT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored));
        EXPECT_EQ(MessageBoxOf(second.Id()), nullptr) << "the second start shows no box";
        ASSERT_TRUE(CloseProgram(second));
        EXPECT_EQ(StoredLabels(), labels);
        EXPECT_TRUE(DeleteFileW(file.c_str()));
    }
}

TEST_F(Startup, CloseEndsTheProgramAtOnceWhileAMessageBoxIsOpen) {
    struct Case {
        const char* what;
        const wchar_t* arguments;
        bool dropPlugIn, lockDataIni;
    } cases[] = {
        {"a sound warning once the window is up", L"", true, false},
        {"the error of an unreadable Data.ini", L"-portable", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        std::wstring program = e2e::CopyProgramTo(scratch.File(L"Quorvant"));
        if (c.dropPlugIn) {
            ASSERT_TRUE(DeleteFileW(scratch.File(L"Quorvant\\basswma.dll").c_str()));
        }
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.lockDataIni) {
            lock = CreateFileW(scratch.File(L"Quorvant\\Data.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }
        e2e::Process p = e2e::Start(c.arguments, program);
        EXPECT_TRUE(e2e::WaitUntil([&] { return MessageBoxOf(p.Id()) != nullptr; }, 20s)) << "no box showed";
        e2e::Process closer = e2e::Start(L"-close", program);
        EXPECT_EQ(closer.Wait(20s), 0u);
        // Well inside the box's own 60 seconds.
        EXPECT_EQ(p.Wait(10s), 0u);
        p.Kill();
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    }
}

// Requests that come while the start-up waits for a box are carried out once it is done: the program
// started in the tray shows its window for a second start and opens the dialog for ADDTIMER.
TEST_F(Startup, RequestsDuringTheStartUpAreCarriedOutOnceItIsDone) {
    ScratchFolder scratch;
    std::wstring program = e2e::CopyProgramTo(scratch.File(L"Quorvant"));
    // The box of an unreadable Data.ini holds the start-up; the run keeps to the registry.
    HANDLE lock = CreateFileW(scratch.File(L"Quorvant\\Data.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0);
    e2e::Process p = e2e::Start(L"-portable", program);
    HWND box = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (box = MessageBoxOf(p.Id())) != nullptr; }, 20s)) << "no box showed";
    for (const wchar_t* request : {L"", L"-addtimer", L"", L"-addtimer"}) {
        e2e::Process other = e2e::Start(request, program);
        EXPECT_EQ(other.Wait(20s), 0u);
    }
    EXPECT_EQ(MessageBoxOf(p.Id()), box); // still waiting for the user
    PostMessageW(box, WM_CLOSE, 0, 0);
    std::vector<HWND> main, dialogs;
    EXPECT_TRUE(e2e::WaitUntil([&] { return !(main = e2e::ProcessWindows(p.Id(), L"TMainForm", true)).empty(); }, 20s))
        << "the main window stayed in the tray";
    EXPECT_TRUE(e2e::WaitUntil([&] { return !(dialogs = e2e::ProcessWindows(p.Id(), L"TAlarmForm", true)).empty(); },
                               20s))
        << "no dialog for a new timer";
    e2e::WaitUntil([] { return false; }, 1s); // a negative: no second dialog follows
    EXPECT_EQ(e2e::ProcessWindows(p.Id(), L"TAlarmForm", true).size(), 1u);
    EXPECT_TRUE(CloseProgram(p, program));
    CloseHandle(lock);
}

// A CLOSE sent while the start-up has not made its window yet (a large Data.ini is being read) waits
// for that window: the program ends once it is up, and saves its timers.
TEST_F(Startup, CloseBeforeTheWindowExistsEndsTheProgramOnceItIsUp) {
    ScratchFolder scratch;
    const std::wstring program = e2e::CopyProgramTo(scratch.File(L"Quorvant"));
    {
        std::string text = "\xEF\xBB\xBF[Main]\r\nFirstStarted=1\r\nAlarmsListCount=1\r\nAlarmsList0=";
        const std::wstring line = FormatTimerLine(e2e::Countdown(L"tea", 600, false, 600));
        text += std::string(line.begin(), line.end()) + "\r\n";
        for (int i = 0; i < 100000; ++i) text += "Padding" + std::to_string(i) + "=" + std::string(200, 'x') + "\r\n";
        HANDLE file = CreateFileW(scratch.File(L"Quorvant\\Data.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    e2e::Process p = e2e::Start(L"-portable", program);
    // The start holds its lock from before it reads the store.
    const std::wstring lock = InstanceLockName(CurrentUserSid(), program);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, lock.c_str());
            if (m) CloseHandle(m);
            return m != nullptr;
        },
        20s));
    ASSERT_TRUE(e2e::MainWindows(p.Id()).empty()) << "the store was read before the CLOSE could be sent";
    e2e::Process closer = e2e::Start(L"-close", program);
    EXPECT_EQ(closer.Wait(60s), 0u);
    EXPECT_EQ(p.Wait(60s), 0u) << "the CLOSE was lost";
    EXPECT_NE(e2e::ReadTextFile(scratch.File(L"Quorvant\\Data.ini")).find(L"<AlarmLabel>tea"), std::wstring::npos);
    p.Kill();
}

TEST_F(Startup, CloseWhileALongListIsReadEndsTheProgramAndLeavesTheListAsStored) {
    // Long enough to be read on threads of its own from the moment the start holds its lock.
    std::vector<std::wstring> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(FormatTimerLine(e2e::Countdown(L"t" + std::to_wstring(i), 600 + i, false, 600 + i)));
    const std::wstring program = e2e::ProgramPath();
    const std::wstring lock = InstanceLockName(CurrentUserSid(), program);
    auto holdsLock = [&] {
        HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, lock.c_str());
        if (m) CloseHandle(m);
        return m != nullptr;
    };
    for (bool windowShown : {false, true}) {
        SCOPED_TRACE(windowShown ? "CLOSE once the window shows" : "CLOSE as soon as the start holds its lock");
        e2e::WriteRegistryList(L"Alarms", lines);
        e2e::Process p = e2e::Start(L"");
        ASSERT_TRUE(e2e::WaitUntil(holdsLock, 20s));
        if (windowShown) {
            ASSERT_NE(e2e::WaitForMainWindow(p.Id(), 20s), nullptr);
        }
        e2e::Process closer = e2e::Start(L"-close");
        EXPECT_EQ(closer.Wait(60s), 0u);
        EXPECT_EQ(p.Wait(60s), 0u);
        EXPECT_EQ(e2e::ReadRegistryList(L"Alarms"), lines);
        p.Kill();
    }
}

// The pixels of the tray menu that process p shows now (Wine keeps a menu's items inside its
// process, so the picture is what another process can see of it); empty when none shows.
std::vector<COLORREF> PopupPicture(DWORD processId) {
    HWND popup = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == processId && IsWindowVisible(w)) popup = w;
    }
    if (!popup) return {};
    RECT r;
    GetWindowRect(popup, &r);
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The hidden application window of process p, which receives the tray icon's mouse messages.
HWND ApplicationWindowOf(DWORD processId) {
    struct Found {
        DWORD pid;
        HWND window;
    } found{processId, nullptr};
    EnumWindows(
        [](HWND w, LPARAM param) -> BOOL {
            auto* f = reinterpret_cast<Found*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t cls[64];
            // Its class, not only its title: the hidden notification window is called "Quorvant" too.
            if (pid == f->pid && !IsWindowVisible(w) && GetClassNameW(w, cls, 64) &&
                std::wstring(cls) == L"QuorvantApplication" && e2e::WindowText(w) == L"Quorvant")
                f->window = w;
            return f->window ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

TEST_F(Startup, TheTrayMenuShowsTheAutostartStateOfThatMoment) {
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L""), nullptr);
    HWND app = ApplicationWindowOf(p.Id());
    ASSERT_NE(app, nullptr);
    // The tray menu as it shows now, waited for until two looks agree (it has been painted).
    auto look = [&] {
        PostMessageW(app, fw::msg::TrayCallback, 1, WM_RBUTTONUP); // the first tray icon
        std::vector<COLORREF> before, now;
        e2e::WaitUntil(
            [&] {
                before = std::move(now);
                now = PopupPicture(p.Id());
                return !now.empty() && now == before;
            },
            10s);
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup) PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        e2e::WaitUntil([&] { return PopupPicture(p.Id()).empty(); }, 5s);
        return now;
    };
    const std::vector<COLORREF> off = look();
    ASSERT_FALSE(off.empty()) << "no tray menu showed";

    // Turned on from outside (an installer) while the program runs: the menu shows it checked.
    e2e::WriteString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane", L"\"" + e2e::ProgramPath() + L"\" -autorun");
    const std::vector<COLORREF> on = look();
    EXPECT_FALSE(on.empty());
    EXPECT_TRUE(on != off) << "the check mark did not change";

    // Another start removes it again (an uninstaller's first step): unchecked.
    e2e::Process uninstall = e2e::Start(L"-uninstall");
    EXPECT_EQ(uninstall.Wait(20s), 0u);
    ASSERT_FALSE(e2e::ReadString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane").has_value());
    EXPECT_TRUE(look() == off) << "the menu still shows the check mark";

    // CLOSE ends the program while its menu is open.
    PostMessageW(app, fw::msg::TrayCallback, 1, WM_RBUTTONUP);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !PopupPicture(p.Id()).empty(); }, 10s));
    EXPECT_TRUE(CloseProgram(p));
}

} // namespace
