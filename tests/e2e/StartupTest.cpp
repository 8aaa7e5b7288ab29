// Start-up under damage and requests that must end the program at once: the real Quorvant.exe
// under Wine.
#include "tests/e2e/E2e.h"

#include "core/TimerRecord.h"
#include "framework/Messages_win.h"
#include "settings/Startup.h"
#include "settings/Startup_win.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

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
    static RECT WorkArea() {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return area;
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
    struct Found {
        DWORD pid;
        HWND box;
    } found{processId, nullptr};
    EnumWindows(
        [](HWND w, LPARAM param) -> BOOL {
            auto* f = reinterpret_cast<Found*>(param);
            wchar_t cls[64];
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == f->pid && GetClassNameW(w, cls, 64) && std::wstring(cls) == L"TKxMessageForm" &&
                IsWindowVisible(w))
                f->box = w;
            return f->box ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.box;
}

TEST_F(Startup, CloseEndsTheProgramAtOnceWhileAMessageBoxIsOpen) {
    struct Case {
        const char* what;
        const wchar_t* arguments;
        bool dropPlugIn, lockDataIni;
    } cases[] = {
        {"a warning while the window is created", L"", true, false},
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
    ASSERT_TRUE(DeleteFileW(scratch.File(L"Quorvant\\basswma.dll").c_str())); // a warning while the window is made
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0);
    e2e::Process p = e2e::Start(L"", program);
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
    e2e::WaitUntil([] { return false; }, 1s);
    EXPECT_EQ(e2e::ProcessWindows(p.Id(), L"TAlarmForm", true).size(), 1u);
    EXPECT_TRUE(CloseProgram(p, program));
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
