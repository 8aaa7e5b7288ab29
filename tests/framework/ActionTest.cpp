/*
 * Tests actions, their observers, an action list's shortcut lookup and the stored shortcut codes
 * directly, with no window or message loop. A Recorder attached to an action counts the change and
 * end notices it gets, and its callback can alter the bindings in the middle of a notice.
 * Execution is judged by the returned bool together with what the handlers recorded, so a refusal
 * and a silent run can be told apart.
 */
#include "framework/Action.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace fw;

namespace {

struct Recorder : ActionObserver {
    int changes = 0, destroyed = 0;
    std::function<void()> onChange;
    // The count rises before the callback runs, so a notice whose callback unbinds this recorder
    // is still counted.
    void ActionChanged(const Action&) override {
        ++changes;
        if (onChange) onChange();
    }
    void ActionDestroyed(const Action&) override { ++destroyed; }
};

} // namespace

TEST(Action, EachRealChangeIsReportedOnceAndRepeatsAreNot) {
    struct Case {
        const char* what;
        std::function<void(Action&)> change;
    };
    const std::vector<Case> cases = {
        {"caption", [](Action& a) { a.SetCaption(L"Add"); }},
        {"hint", [](Action& a) { a.SetHint(L"Add a timer"); }},
        {"image", [](Action& a) { a.SetImageIndex(3); }},
        {"enabled", [](Action& a) { a.SetEnabled(false); }},
        {"visible", [](Action& a) { a.SetVisible(false); }},
        {"checked", [](Action& a) { a.SetChecked(true); }},
        {"shortcut",
         [](Action& a) {
             a.SetShortcut(Shortcut{'N', false, true, false});
         }},
    };
    // Each case needs a value that differs from a new action's. The first call then reports and
    // the second, now equal, must not: 1 in total, where 2 would mean repeats are reported and 0
    // that the change was missed.
    for (const auto& c : cases) {
        Recorder r;
        Action action;
        action.AddObserver(r);
        c.change(action);
        c.change(action);
        EXPECT_EQ(r.changes, 1) << c.what;
    }
}

TEST(Action, ExecuteRunsOnlyWhileEnabledAndVisible) {
    Action action;
    int runs = 0;
    action.OnExecute = [&](Action&) { ++runs; };
    EXPECT_TRUE(action.Execute());
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    action.SetEnabled(true);
    action.SetVisible(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 1);
    // Enabled and visible are not enough: with no handler to run, Execute returns false.
    Action noHandler;
    EXPECT_FALSE(noHandler.Execute());
}

TEST(Action, ObserversMayUnbindWhileTold_AndLearnOfTheActionsEnd) {
    auto action = std::make_unique<Action>();
    Recorder first, second;
    // The order of adding matters: first is told before second, so it can remove second while
    // second's notice is still due.
    first.onChange = [&] {
        action->RemoveObserver(first);
        action->RemoveObserver(second); // told no more in this round either
    };
    action->AddObserver(first);
    action->AddObserver(second);
    action->AddObserver(first); // twice is once
    action->SetCaption(L"x");
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 0);

    Recorder bound;
    action->AddObserver(bound);
    // Only observers still bound hear of the end; first left during the caption change and keeps
    // 0.
    action.reset();
    EXPECT_EQ(bound.destroyed, 1);
    EXPECT_EQ(first.destroyed, 0);
}

TEST(ActionList, TheFirstActionThatRunsTakesTheShortcut) {
    Action disabled, enabled, other;
    const Shortcut ctrlE{'E', false, true, false};
    disabled.SetShortcut(ctrlE);
    disabled.SetEnabled(false);
    enabled.SetShortcut(ctrlE);
    other.SetShortcut(Shortcut{'E', true, true, false});
    std::vector<const char*> ran;
    disabled.OnExecute = [&](Action&) { ran.push_back("disabled"); };
    enabled.OnExecute = [&](Action&) { ran.push_back("enabled"); };
    other.OnExecute = [&](Action&) { ran.push_back("other"); };
    ActionList list;
    // The disabled action comes first with the same keys, so "enabled" running shows that it is
    // passed over and does not end the search.
    list.Add(disabled);
    list.Add(enabled);
    list.Add(other);

    EXPECT_TRUE(list.ExecuteShortcut(ctrlE));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_STREQ(ran[0], "enabled");

    enabled.SetEnabled(false);
    EXPECT_FALSE(list.ExecuteShortcut(ctrlE)); // the key goes on to the control
    EXPECT_FALSE(list.ExecuteShortcut(Shortcut{}));
}

TEST(Shortcut, StoredCodesDecodeAndShowAsMenusWriteThem) {
    struct Case {
        uint16_t code;
        const wchar_t* text;
    };
    // The low byte is the key, and 0x2000, 0x4000 and 0x8000 add Shift, Ctrl and Alt. So 0x4000 |
    // 0x2E is 0x402E and reads Ctrl+Del. A key without a name shows its number, as 0xFF gives
    // #255, and code 0 gives empty text. Each code must also survive the way back through Code().
    const Case cases[] = {
        {0x4000 | 'N', L"Ctrl+N"},
        {0x4000 | 0x0D, L"Ctrl+Enter"},
        {0x4000 | 0x2E, L"Ctrl+Del"},
        {0x70, L"F1"},
        {0x4000 | 0x2000 | 0x8000 | 'K', L"Ctrl+Shift+Alt+K"},
        {0x2000 | 0x2D, L"Shift+Ins"},
        {0x8000 | 0x73, L"Alt+F4"},
        {0x4000 | 0xFF, L"Ctrl+#255"},
        {0, L""},
    };
    for (const auto& c : cases) {
        Shortcut s = Shortcut::FromCode(c.code);
        EXPECT_EQ(ShortcutText(s), c.text) << c.code;
        EXPECT_EQ(s.Code(), c.code);
    }
}
