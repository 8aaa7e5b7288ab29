// The message loop, its hook, the exception handler, modal loops and the call onto the main thread.
#include "tests/framework/TestForms_win.h"
#include "tests/framework/WinTestUtil.h"

#include "framework/Application_win.h"
#include "framework/Dialogs_win.h"
#include "framework/Thread_win.h"
#include "framework/Timer_win.h"
#include "support/AppError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace fw;
using namespace fwtest;

namespace {
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ClearExceptions();
    }
    void TearDown() override {
        App().OnMessage = nullptr;
        PumpPosted();
    }
};
} // namespace

TEST_F(ApplicationTest, TheHookSeesPostedMessagesBeforeTheirWindowAndMaySwallowThem) {
    auto form = CreateForm<TestDialog>();
    std::vector<std::wstring> seen;
    App().OnMessage = [&](MSG& m) {
        if (m.message != WM_APP + 7) return false;
        form->seen.push_back(L"hook " + std::to_wstring(m.wParam));
        return m.wParam == 1; // handled: the window never gets it
    };
    PostMessageW(form->Handle(), WM_APP + 7, 0, 0);
    PostMessageW(form->Handle(), WM_APP + 7, 1, 0);
    PostMessageW(form->Handle(), WM_APP + 7, 2, 0);
    PumpPosted();
    EXPECT_EQ(form->seen, (std::vector<std::wstring>{L"hook 0", L"form 0", L"hook 1", L"hook 2", L"form 2"}));

    // Inside a modal loop as well.
    form->seen.clear();
    auto dialog = CreateForm<TestDialog>();
    Timer::After(30, [&] { PostMessageW(form->Handle(), WM_APP + 7, 3, 0); });
    Timer::After(80, [&] { dialog->SetModalResult(ModalResult::Ok); });
    dialog->ShowModal();
    EXPECT_EQ(form->seen, (std::vector<std::wstring>{L"hook 3", L"form 3"}));
}

TEST_F(ApplicationTest, ExceptionsFromHandlersReachTheHandlerAndTheLoopGoesOn) {
    auto form = CreateForm<TestDialog>();
    form->Show();
    form->btnOk.OnClick = [] { throw AppError(L" The file cannot be read."); };
    SendMessageW(form->btnOk.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(LastException(), L" The file cannot be read.");

    Timer failing(20, true);
    failing.OnTimer = [&] {
        failing.SetEnabled(false);
        throw std::runtime_error("tick failed");
    };
    App().Post([] { throw 42; });
    App().OnMessage = [](MSG& m) -> bool {
        if (m.message == WM_APP + 9 && m.wParam == 0) throw std::runtime_error("hook failed");
        return false;
    };
    PostMessageW(form->Handle(), WM_APP + 9, 0, 0);
    PostMessageW(form->Handle(), WM_APP + 9, 1, 0);
    ASSERT_TRUE(PumpUntil([] { return ExceptionCount() == 4; }));
    PumpPosted(); // nothing more was queued to throw
    EXPECT_EQ(ExceptionCount(), 4);
    // The loop lived through all of them: later messages still arrive.
    EXPECT_EQ(form->seen, (std::vector<std::wstring>{L"form 0", L"form 1"}));
    PostMessageW(form->Handle(), WM_APP + 9, 5, 0);
    PumpUntil([&] { return form->seen.back() == L"form 5"; });
    EXPECT_EQ(form->seen.back(), L"form 5");
}

TEST_F(ApplicationTest, AModalDialogEndsWithTheResultATimerGivesIt_WhileTheOtherWindowsAreDisabled) {
    auto main = CreateForm<TestDialog>();
    main->Show();
    auto dialog = CreateForm<TestDialog>();
    int ticks = 0;
    bool mainEnabledMeanwhile = true, dialogShown = false;
    Timer timer(30, true);
    timer.OnTimer = [&] {
        if (++ticks < 3) return;
        mainEnabledMeanwhile = IsWindowEnabled(main->Handle()) != FALSE;
        dialogShown = dialog->Visible();
        dialog->SetModalResult(ModalResult::Yes);
    };
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Yes);
    timer.SetEnabled(false);
    EXPECT_GE(ticks, 3); // the timers kept running inside the modal loop
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->IsModal());

    // The buttons end it with their results; a close query can refuse the first close.
    int asked = 0;
    dialog->OnCloseQuery = [&](bool& canClose) { canClose = ++asked > 1; };
    Timer::After(30, [&] { PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0); });
    Timer::After(60, [&] { EXPECT_TRUE(dialog->Visible()); });
    Timer::After(90, [&] { SendMessageW(dialog->btnOk.Handle(), BM_CLICK, 0, 0); });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
    EXPECT_EQ(asked, 2);
}

TEST_F(ApplicationTest, CancelAllModalFormsEndsNestedDialogs) {
    auto outer = CreateForm<TestDialog>();
    auto inner = CreateForm<TestDialog>();
    ModalResult innerResult = ModalResult::None;
    Timer::After(30, [&] { innerResult = inner->ShowModal(); });
    Timer::After(100, [&] { CancelAllModalForms(); });
    EXPECT_EQ(outer->ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(innerResult, ModalResult::Cancel);
}

// The system's file box runs a loop of its own, which no modal result reaches: it is cancelled too.
TEST_F(ApplicationTest, CancelAllModalFormsEndsAFileBoxOpenInsideADialog) {
    auto dialog = CreateForm<TestDialog>();
    bool picked = true, returned = false;
    Timer::After(30, [&] {
        FileDialog box;
        box.title = L"Nested box";
        picked = box.Execute(dialog->Handle());
        returned = true;
    });
    std::function<void()> cancelOnceShown = [&] {
        if (FindWindowW(L"#32770", L"Nested box"))
            CancelAllModalForms();
        else
            Timer::After(50, cancelOnceShown);
    };
    Timer::After(60, cancelOnceShown);
    // Without the cancel the box would wait for a user: the test closes it itself, and says so.
    bool closedByTest = false;
    Timer backstop{10000};
    backstop.OnTimer = [&] {
        backstop.SetEnabled(false);
        if (HWND box = FindWindowW(L"#32770", L"Nested box")) {
            closedByTest = true;
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        }
    };
    backstop.SetEnabled(true);
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
    PumpUntil([&] { return returned && !FindWindowW(L"#32770", L"Nested box"); });
    EXPECT_FALSE(closedByTest);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(picked);
    EXPECT_EQ(FindWindowW(L"#32770", L"Nested box"), nullptr);
}

TEST_F(ApplicationTest, SynchronizeRunsOnTheMainThreadInsideAModalLoop_AndReportsExceptionsThere) {
    auto dialog = CreateForm<TestDialog>();
    std::atomic<bool> first{false}, second{false};
    DWORD ranOn = 0;
    FunctionThread worker([&](Thread&) {
        first = Thread::Synchronize([&] {
            ranOn = GetCurrentThreadId();
            throw std::runtime_error("inside the call");
        });
        second = Thread::Synchronize([&] { dialog->SetModalResult(ModalResult::Ok); });
    });
    Timer::After(30, [&] { worker.Start(); });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
    EXPECT_EQ(worker.WaitFor(5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    EXPECT_TRUE(worker.FatalError().empty()); // the worker never saw the exception...
    EXPECT_EQ(ExceptionCount(), 1);           // ...the exception handler did, as with a posted call
    EXPECT_EQ(LastException(), L"inside the call");

    // Called on the main thread itself: the same rule.
    EXPECT_TRUE(Thread::Synchronize([] { throw std::runtime_error("on the main thread"); }));
    EXPECT_EQ(ExceptionCount(), 2);
    EXPECT_EQ(LastException(), L"on the main thread");
}

TEST_F(ApplicationTest, SynchronizeDoesNotDeadlockWithAMainThreadWaitingForTheWorker) {
    int value = 0;
    FunctionThread worker([&](Thread&) {
        for (int i = 0; i < 5; ++i) Thread::Synchronize([&] { ++value; });
    });
    worker.Start();
    EXPECT_EQ(worker.WaitFor(5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(value, 5);

    // Nor with one that pumps messages while it waits (WaitProcessingMessages does that).
    std::atomic<bool> done{false};
    FunctionThread pumped([&](Thread&) {
        Thread::Synchronize([&] { ++value; });
        done = true;
    });
    pumped.Start();
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_EQ(value, 6);
}

namespace {
// Run in a process of its own: the application cannot start again once it has ended.
[[noreturn]] void EndWhileAWorkerWaits() {
    EnsureApp();
    std::atomic<bool> before{true}, after{true};
    std::atomic<int> ran{0};
    FunctionThread worker([&](Thread&) {
        before = Thread::Synchronize([&] { ++ran; }); // blocked until the main thread looks
        after = Thread::Synchronize([&] { ++ran; });
    });
    worker.Start();
    Sleep(200);        // the worker now waits in its call: nothing shows that from outside it
    App().Terminate(); // the program ends before it serves the call
    worker.WaitFor(5000);
    std::exit(!before && !after && ran == 0 ? 0 : 1);
}
} // namespace

TEST(ApplicationEndingDeathTest, SynchronizeReturnsWithoutRunningOnceTheApplicationEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndWhileAWorkerWaits(), ::testing::ExitedWithCode(0), "");
}
