/*
 * Turns shortcuts into stored codes and menu text, holds the state of commands and tells bound
 * observers when it changes. A setter that really changes a value calls Changed, which walks the
 * observers. A key press enters through ActionList::ExecuteShortcut, which hands it to
 * Action::Execute and from there to OnExecute. Observers are kept as plain pointers and not owned,
 * so an observer that dies before its action must call RemoveObserver first.
 */
#include "framework/Action.h"

#include <algorithm>

namespace fw {

namespace {
constexpr uint16_t kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

// Gives an empty string for a key it has no name for, which ShortcutText takes as the cue for its
// numeric form. Virtual-key codes of digits and letters equal their characters, so 0x4E becomes
// "N"; on the number pad, 0x65 minus 0x60 gives "Num 5".
std::wstring KeyName(unsigned key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= keys::F1 && key <= keys::F24) return L"F" + std::to_wstring(key - keys::F1 + 1);
    if (key >= 0x60 && key <= 0x69) return L"Num " + std::to_wstring(key - 0x60);
    switch (key) {
    case keys::Back:
        return L"BkSp";
    case keys::Tab:
        return L"Tab";
    case keys::Enter:
        return L"Enter";
    case keys::Escape:
        return L"Esc";
    case keys::Space:
        return L"Space";
    case keys::PageUp:
        return L"PgUp";
    case keys::PageDown:
        return L"PgDn";
    case keys::End:
        return L"End";
    case keys::Home:
        return L"Home";
    case keys::Left:
        return L"Left";
    case keys::Up:
        return L"Up";
    case keys::Right:
        return L"Right";
    case keys::Down:
        return L"Down";
    case keys::Insert:
        return L"Ins";
    case keys::Delete:
        return L"Del";
    case 0x6A:
        return L"Num *";
    case 0x6B:
        return L"Num +";
    case 0x6D:
        return L"Num -";
    case 0x6E:
        return L"Num .";
    case 0x6F:
        return L"Num /";
    case 0xBA:
        return L";";
    case 0xBB:
        return L"=";
    case 0xBC:
        return L",";
    case 0xBD:
        return L"-";
    case 0xBE:
        return L".";
    case 0xBF:
        return L"/";
    case 0xC0:
        return L"`";
    case 0xDB:
        return L"[";
    case 0xDC:
        return L"\\";
    case 0xDD:
        return L"]";
    case 0xDE:
        return L"'";
    default:
        return {};
    }
}
} // namespace

Shortcut Shortcut::FromCode(uint16_t code) {
    Shortcut s;
    s.key = code & 0xFF;
    s.shift = (code & kShift) != 0;
    s.ctrl = (code & kCtrl) != 0;
    s.alt = (code & kAlt) != 0;
    return s;
}

// An empty shortcut is stored as 0 even when modifiers are set, so it has a single stored form.
// Ctrl+N becomes 0x4E | 0x4000 = 0x404E, which FromCode takes apart again.
uint16_t Shortcut::Code() const {
    if (key == 0) return 0;
    return static_cast<uint16_t>((key & 0xFF) | (shift ? kShift : 0) | (ctrl ? kCtrl : 0) | (alt ? kAlt : 0));
}

std::wstring ShortcutText(const Shortcut& shortcut) {
    if (shortcut.Empty()) return {};
    std::wstring name = KeyName(shortcut.key);
    // A key we cannot name is still shown rather than dropped, so a menu never hides a shortcut.
    if (name.empty()) name = L"#" + std::to_wstring(shortcut.key);
    std::wstring text;
    if (shortcut.ctrl) text += L"Ctrl+";
    if (shortcut.shift) text += L"Shift+";
    if (shortcut.alt) text += L"Alt+";
    return text + name;
}

Action::~Action() {
    // Bound items must forget this action before it is gone; they may unregister while we walk.
    auto observers = observers_;
    observers_.clear();
    for (auto* o : observers) o->ActionDestroyed(*this);
}

// Setting the value already held returns before Changed, here and in the setters below, so an
// observer that writes the same value back does not start an endless round of notifications.
void Action::SetCaption(const std::wstring& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed();
}

void Action::SetHint(const std::wstring& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    Changed();
}

void Action::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    Changed();
}

void Action::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed();
}

void Action::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed();
}

void Action::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed();
}

void Action::SetShortcut(const fw::Shortcut& shortcut) {
    if (shortcut == shortcut_) return;
    shortcut_ = shortcut;
    Changed();
}

bool Action::Execute() {
    if (!enabled_ || !visible_ || !OnExecute) return false;
    OnExecute(*this);
    return true;
}

void Action::AddObserver(ActionObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void Action::RemoveObserver(ActionObserver& observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

// The live list is checked before each call: an observer removed by an earlier one is skipped, and
// one added during the walk hears only of later changes.
void Action::Changed() {
    // A copy: an observer may unbind itself (or another) while it is told.
    auto observers = observers_;
    for (auto* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->ActionChanged(*this);
}

bool ActionList::ExecuteShortcut(const Shortcut& shortcut) {
    // An action without a shortcut compares equal to an empty one, so without this test an empty
    // key could run such an action.
    if (shortcut.Empty()) return false;
    for (auto* a : actions_)
        if (a->Shortcut() == shortcut && a->Execute()) return true;
    return false;
}

} // namespace fw
