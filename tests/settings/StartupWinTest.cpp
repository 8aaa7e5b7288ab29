// Requests between two processes: this test process finds a child that plays a running instance
// (a "TMainForm" window of the same program file) and hands requests to it.
#include "settings/Startup_win.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Carries the log path from StartChild to the child. The two child tests skip themselves when it
// is empty, so they do nothing in a run that nobody set up.
constexpr wchar_t kLogVariable[] = L"QUORVANT_INSTANCE_CHILD_LOG";

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    // The return value is 0 for a missing variable and the needed size, terminator included, for
    // one that does not fit; both read as empty.
    DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

// ---- The child: records what reaches its main window, one line each, and ends on a marked exit.

void AppendLog(const std::wstring& line) {
    // The file is opened and closed for each line, so the parent can read a finished line while
    // the child still runs. Each wide character is cut to one char, so the lines have to be ASCII.
    std::ofstream out(std::filesystem::path(Environment(kLogVariable)), std::ios::app);
    std::string narrow(line.begin(), line.end());
    out << narrow << "\n";
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Sent messages reach the window procedure directly and do not come out of GetMessageW, so
    // copy data is logged here and the posted commands in the loop of DISABLED_Serve.
    if (msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        auto value = ReadIcsCopyData(data->dwData, data->cbData, data->lpData);
        AppendLog(value ? L"ics " + *value : L"copydata refused");
        return value ? TRUE : FALSE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The DISABLED_ prefix keeps this out of a normal run; StartChild names it in the filter and
// switches disabled tests on.
TEST(InstanceChild, DISABLED_Serve) {
    if (Environment(kLogVariable).empty()) GTEST_SKIP();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TMainForm";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"TMainForm", L"child", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Written after the window exists, because StartChild returns on the first line and the parent
    // looks for the window next.
    AppendLog(L"ready");
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // The range runs from Stop, 0x568, to AddTimer, 0x5F5, and takes commands out before they
        // are dispatched. An exit without markers is logged but does not end the loop.
        if (m.hwnd == window && m.message >= 0x568 && m.message <= 0x5F5) {
            bool marked = HasCommandMarkers(m.wParam, m.lParam);
            AppendLog(std::to_wstring(m.message) + (marked ? L" marked" : L" unmarked"));
            if (marked && m.message == InstanceMessage::Exit) break;
            continue;
        }
        DispatchMessageW(&m);
    }
    DestroyWindow(window);
}

// A start of the program: it claims the instance with a CLOSE request and says how that went.
TEST(InstanceChild, DISABLED_Claim) {
    if (Environment(kLogVariable).empty()) GTEST_SKIP();
    // The callback runs when the lock is held and no window can be reached yet; its line tells the
    // parent that the wait has begun.
    InstanceClaim claim = ClaimInstance(nullptr, InstanceRequest::Exit, L"", [] { AppendLog(L"waiting"); });
    AppendLog(claim == InstanceClaim::Holder ? L"holder" : L"handed over");
}

// ---- The parent

struct Child {
    PROCESS_INFORMATION pi{};
    std::wstring log;
    ~Child() {
        // Runs also after a failed assertion, so no child outlives its test with a window that a
        // later search could find. The handle is null when CreateProcessW was not successful.
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    std::vector<std::string> Lines() const {
        std::ifstream in{std::filesystem::path(log)};
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool WaitForLines(size_t n) const {
        // Polls for about 6 seconds before giving up: 300 rounds of 20 ms.
        for (int i = 0; i < 300; ++i) {
            if (Lines().size() >= n) return true;
            Sleep(20);
        }
        return false;
    }
    HWND Window() const {
        struct Find {
            DWORD pid;
            HWND found = nullptr;
        } find{pi.dwProcessId};
        // The callback captures nothing, so the process id and the result travel through the
        // LPARAM. Returning FALSE at the first match stops the enumeration.
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* f = reinterpret_cast<Find*>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == f->pid) f->found = w;
                return f->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.found;
    }
};

std::wstring OwnProgramFile() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

void StartChild(Child& child, const std::wstring& program, const std::wstring& log,
                const wchar_t* role = L"DISABLED_Serve") {
    child.log = log;
    // The child inherits this process's environment, so the variable is set just for the creation
    // and removed afterwards.
    SetEnvironmentVariableW(kLogVariable, log.c_str());
    std::wstring commandLine =
        L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=InstanceChild." + role;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &child.pi));
    SetEnvironmentVariableW(kLogVariable, nullptr);
    ASSERT_TRUE(child.WaitForLines(1));
}

TEST(RunningInstance, RequestsReachTheOtherInstanceWithTheirMarkers) {
    ScratchFolder scratch;
    Child child;
    StartChild(child, OwnProgramFile(), scratch.File(L"child.log"));
    HWND childWindow = child.Window();
    ASSERT_NE(childWindow, nullptr);
    HWND sender = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

    // Each step waits for the child's line: sent messages overtake posted ones.
    InstanceSearch show = FindRunningInstance(sender, sender, InstanceRequest::Show, L"");
    EXPECT_TRUE(show.found);
    EXPECT_EQ(show.lowerHandle, reinterpret_cast<uintptr_t>(childWindow) < reinterpret_cast<uintptr_t>(sender));
    ASSERT_TRUE(child.WaitForLines(2));
    EXPECT_TRUE(FindRunningInstance(nullptr, sender, InstanceRequest::AddTimer, L"").found);
    ASSERT_TRUE(child.WaitForLines(3));
    EXPECT_TRUE(FindRunningInstance(nullptr, sender, InstanceRequest::Ics, L"C:\\Zeit\\a b.ics").found);
    ASSERT_TRUE(child.WaitForLines(4));
    // What other processes may post or send: without both markers, or copy data not of our form.
    PostMessageW(childWindow, InstanceMessage::Exit, 0, static_cast<LPARAM>(kCommandMarkerL));
    ASSERT_TRUE(child.WaitForLines(5));
    // Two bytes are an even size, which 2n + 1 cannot give, so the child refuses the data.
    std::vector<char> bogus = {'x', 0, 0};
    COPYDATASTRUCT data{7945, 2, bogus.data()};
    SendMessageW(childWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    ASSERT_TRUE(child.WaitForLines(6));
    // The first argument names the window to leave out, so the child's window no longer counts.
    EXPECT_FALSE(FindRunningInstance(childWindow, sender, InstanceRequest::Show, L"").found); // its own window

    // Last, because a marked exit ends the child's loop and process.
    EXPECT_TRUE(FindRunningInstance(nullptr, sender, InstanceRequest::Exit, L"").found);
    ASSERT_EQ(WaitForSingleObject(child.pi.hProcess, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(child.Lines(),
              (std::vector<std::string>{"ready", std::to_string(0x591) + " marked", std::to_string(0x5F5) + " marked",
                                        "ics C:\\Zeit\\a b.ics", std::to_string(0x592) + " unmarked",
                                        "copydata refused", std::to_string(0x592) + " marked"}));
    DestroyWindow(sender);
}

TEST(RunningInstance, ACopyInAnotherFolderIsAnotherProgram) {
    ScratchFolder scratch;
    std::wstring copy = scratch.File(L"copy.exe");
    ASSERT_TRUE(CopyFileW(OwnProgramFile().c_str(), copy.c_str(), FALSE));
    Child child;
    StartChild(child, copy, scratch.File(L"child.log"));
    // The window is there, so the failed search below is due to the other path.
    ASSERT_NE(child.Window(), nullptr);
    EXPECT_FALSE(FindRunningInstance(nullptr, nullptr, InstanceRequest::Show, L"").found);
}

// This process plays an instance in its start-up: it holds the lock and has no window yet.
TEST(InstanceClaim, AStartWaitsForTheHoldersWindowOrTakesTheLockItLeaves) {
    // The lock stays with this process until FinalizeProgram below, so both children start against
    // a held lock.
    ASSERT_EQ(ClaimInstance(nullptr, InstanceRequest::Show, L""), InstanceClaim::Holder);
    ScratchFolder scratch;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TMainForm";
    RegisterClassW(&wc);

    // The window comes only after the other start found the lock held: it waits, and its CLOSE arrives.
    Child closer;
    StartChild(closer, OwnProgramFile(), scratch.File(L"closer.log"), L"DISABLED_Claim");
    EXPECT_EQ(closer.Lines(), std::vector<std::string>{"waiting"});
    HWND window = CreateWindowExW(0, L"TMainForm", L"holder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    bool exitArrived = false;
    // Polls for about 10 seconds instead of blocking in GetMessageW, so a lost message fails the
    // test rather than hanging it.
    for (int i = 0; i < 500 && !exitArrived; ++i) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd == window && m.message == InstanceMessage::Exit && HasCommandMarkers(m.wParam, m.lParam))
                exitArrived = true;
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
    EXPECT_TRUE(exitArrived);
    ASSERT_EQ(WaitForSingleObject(closer.pi.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(closer.Lines(), (std::vector<std::string>{"waiting", "handed over"}));

    // A holder that ends before it shows a window leaves the lock to the start that waits.
    DestroyWindow(window);
    // The window is gone before this start, so it too finds a held lock without a window.
    Child next;
    StartChild(next, OwnProgramFile(), scratch.File(L"next.log"), L"DISABLED_Claim");
    EXPECT_EQ(next.Lines(), std::vector<std::string>{"waiting"});
    FinalizeProgram();
    ASSERT_EQ(WaitForSingleObject(next.pi.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(next.Lines(), (std::vector<std::string>{"waiting", "holder"}));
    // Frees the class name for later tests of this process; it needs the window destroyed first.
    UnregisterClassW(L"TMainForm", GetModuleHandleW(nullptr));
}

} // namespace
