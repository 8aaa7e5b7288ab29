// The in-process subclass chains: order, data, removal from inside a procedure's own message,
// nested messages, a procedure chained in after ours, destruction. Runs with Wine's heap checks, so
// a chain used after it was freed fails at once.
#include "framework/Subclass_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kPing = WM_APP + 1, kOuter = WM_APP + 2, kInner = WM_APP + 3;

std::vector<std::string> trace;

std::string Entry(const char* who, UINT msg, DWORD_PTR data = 0) {
    std::string s = std::string(who) + ":" + std::to_string(msg - WM_APP);
    if (data) s += "/" + std::to_string(data);
    return s;
}

LRESULT CALLBACK Own(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_APP || msg == WM_NCDESTROY) trace.push_back(msg == WM_NCDESTROY ? "own:destroy" : Entry("own", msg));
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK A(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    if (msg >= WM_APP) trace.push_back(Entry("A", msg, data));
    if (msg == WM_NCDESTROY) trace.push_back("A:destroy");
    // Takes itself out in the middle of its own message; the rest of the chain still runs.
    if (msg == kPing && data == 99) fw::RemoveSubclass(h, A, id);
    return fw::DefSubclass(h, msg, wp, lp);
}

LRESULT CALLBACK B(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    if (msg >= WM_APP) trace.push_back(Entry("B", msg, data));
    if (msg == kOuter) SendMessageW(h, kInner, 0, 0); // a message to itself from inside a pass
    return fw::DefSubclass(h, msg, wp, lp);
}

WNDPROC rawPrevious = nullptr;
LRESULT CALLBACK Raw(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_APP) trace.push_back(Entry("raw", msg));
    return CallWindowProcW(rawPrevious, h, msg, wp, lp);
}

class Subclass : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Own;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SubclassTestWindow";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        trace.clear();
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    std::vector<std::string> Send(UINT msg) {
        trace.clear();
        SendMessageW(hwnd, msg, 0, 0);
        return trace;
    }
    using T = std::vector<std::string>;
    HWND hwnd = nullptr;
};

TEST_F(Subclass, TheNewestRunsFirstAndTheWindowsOwnProcedureLast) {
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 1, 10));
    ASSERT_TRUE(fw::SetSubclass(hwnd, B, 2, 20));
    EXPECT_EQ(Send(kPing), (T{"B:1/20", "A:1/10", "own:1"}));
    // The same procedure and id again: new data, no second link.
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 1, 11));
    EXPECT_EQ(Send(kPing), (T{"B:1/20", "A:1/11", "own:1"}));
    // Another id is another link.
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 3, 30));
    EXPECT_EQ(Send(kPing), (T{"A:1/30", "B:1/20", "A:1/11", "own:1"}));
    EXPECT_TRUE(fw::RemoveSubclass(hwnd, A, 3));
    EXPECT_TRUE(fw::RemoveSubclass(hwnd, B, 2));
    EXPECT_FALSE(fw::RemoveSubclass(hwnd, B, 2));
    EXPECT_EQ(Send(kPing), (T{"A:1/11", "own:1"}));
    // The last one out hands the window back to its own procedure.
    EXPECT_TRUE(fw::RemoveSubclass(hwnd, A, 1));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), Own);
    EXPECT_EQ(Send(kPing), (T{"own:1"}));
}

TEST_F(Subclass, RemovalFromInsideItsOwnMessageAndNestedMessages) {
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 1, 99));
    ASSERT_TRUE(fw::SetSubclass(hwnd, B, 2, 20));
    // A message sent from inside B's pass starts again at the top and ends before B goes on.
    EXPECT_EQ(Send(kOuter), (T{"B:2/20", "B:3/20", "A:3/99", "own:3", "A:2/99", "own:2"}));
    // A removes itself during this message, which still reaches the window.
    EXPECT_EQ(Send(kPing), (T{"B:1/20", "A:1/99", "own:1"}));
    EXPECT_EQ(Send(kPing), (T{"B:1/20", "own:1"}));
}

TEST_F(Subclass, AProcedureChainedInAfterOursKeepsWorkingWhenOursGo) {
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 1, 10));
    rawPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Raw)));
    EXPECT_TRUE(fw::RemoveSubclass(hwnd, A, 1));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), Raw);
    EXPECT_EQ(Send(kPing), (T{"raw:1", "own:1"}));
    // Ours again, in front of the other.
    ASSERT_TRUE(fw::SetSubclass(hwnd, B, 2, 20));
    EXPECT_EQ(Send(kPing), (T{"raw:1", "B:1/20", "own:1"}));
}

TEST_F(Subclass, DestructionReachesEveryLinkAndEndsTheChain) {
    ASSERT_TRUE(fw::SetSubclass(hwnd, A, 1, 10));
    trace.clear();
    DestroyWindow(hwnd);
    EXPECT_EQ(trace, (T{"A:destroy", "own:destroy"}));
    EXPECT_FALSE(fw::SetSubclass(hwnd, A, 1, 10));
    EXPECT_FALSE(fw::RemoveSubclass(hwnd, A, 1));
    // A window made afterwards, perhaps with the same handle, starts without a chain.
    SetUp();
    EXPECT_EQ(Send(kPing), (T{"own:1"}));
}

TEST_F(Subclass, AWindowOfAnotherThreadIsRefused) {
    HWND other = nullptr;
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread t([&] {
        other = CreateWindowExW(0, L"SubclassTestWindow", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        SetEvent(made);
        WaitForSingleObject(done, 10000);
        DestroyWindow(other);
    });
    WaitForSingleObject(made, 10000);
    EXPECT_FALSE(fw::SetSubclass(other, A, 1, 10));
    SetEvent(done);
    t.join();
    CloseHandle(made);
    CloseHandle(done);
}

} // namespace
