// Commands shared by menu items, toolbar buttons and shortcuts. An Action only holds state; which
// command is enabled is decided elsewhere. Bound items observe it and follow every change.
#pragma once

#include "framework/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

struct Shortcut {
    unsigned key = 0; // virtual-key code; 0 = no shortcut
    bool shift = false, ctrl = false, alt = false;

    // The stored 16-bit form: key in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
    static Shortcut FromCode(uint16_t code);
    uint16_t Code() const;
    bool Empty() const { return key == 0; }
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// "Ctrl+N", "Ctrl+Enter", "Ctrl+Shift+Alt+K", "F1"; empty for no shortcut.
std::wstring ShortcutText(const Shortcut& shortcut);

class Action;

class ActionObserver {
public:
    virtual void ActionChanged(const Action& action) = 0;
    virtual void ActionDestroyed(const Action& action) = 0;

protected:
    ~ActionObserver() = default;
};

class Action {
public:
    Action() = default;
    explicit Action(std::wstring caption) : caption_(std::move(caption)) {}
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& hint);
    int ImageIndex() const { return imageIndex_; } // -1: no picture
    void SetImageIndex(int index);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    const fw::Shortcut& Shortcut() const { return shortcut_; }
    void SetShortcut(const fw::Shortcut& shortcut);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t tag) { tag_ = tag; }
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& name) { name_ = name; }

    std::function<void(Action&)> OnExecute;
    // Runs OnExecute while the action is enabled and visible; tells whether it ran.
    bool Execute();

    void AddObserver(ActionObserver& observer);
    void RemoveObserver(ActionObserver& observer);

private:
    void Changed();

    std::wstring caption_, hint_, name_;
    int imageIndex_ = -1;
    bool enabled_ = true, visible_ = true, checked_ = false;
    fw::Shortcut shortcut_;
    intptr_t tag_ = 0;
    std::vector<ActionObserver*> observers_;
};

// The actions of one form, in the order they were added; the form asks it for shortcuts.
class ActionList {
public:
    void Add(Action& action) { actions_.push_back(&action); }
    const std::vector<Action*>& Actions() const { return actions_; }
    // Executes the first action with this shortcut that runs; false when none did, so the key
    // goes on to the focused control.
    bool ExecuteShortcut(const Shortcut& shortcut);

private:
    std::vector<Action*> actions_;
};

} // namespace fw
