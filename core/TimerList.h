// The timer list: the ordered timer lines, the selected one, and the store that loads, converts,
// sorts and saves them under the settings key "Alarms".
#pragma once

#include "core/DateTime.h"
#include "settings/AppIni.h"
#include "support/IntervalTimer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ordered lines (duplicates allowed) and a current index, -1 when nothing is selected. Every
// change is reported to the change handler (the main window's list box follows it); between
// BeginUpdate and EndUpdate nothing is reported and the last EndUpdate reports one Reset (or one
// Selection). When a report arrives, ItemIndex() is already current.
class TimerList {
public:
    enum class ChangeKind {
        Reset,     // anything may have changed: count, lines and selection
        Changed,   // the line at index has a new text
        Inserted,  // a line was inserted at index
        Deleted,   // the line at index was removed
        Selection, // only the current index changed
    };
    struct Change {
        ChangeKind kind;
        int index; // -1 for Reset and Selection
    };
    using ChangeHandler = std::function<void(const Change&)>;

    TimerList() = default;
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    int Count() const { return static_cast<int>(lines_->size()); }
    bool Empty() const { return lines_->empty(); }
    const std::wstring& Line(int index) const { return lines_->at(static_cast<size_t>(index)); }
    const std::vector<std::wstring>& Lines() const { return *lines_; }
    // The lines as they are now, for a holder that keeps them instead of a copy (the INI document
    // keeps the stored list so). They never change: the list's next change works on lines of its
    // own, after asking the other holders to let go of these (the before-change handler).
    std::shared_ptr<const std::vector<std::wstring>> SharedLines() const { return lines_; }

    int Add(std::wstring line); // appends; returns the new index
    void Insert(int index, std::wstring line);
    void SetLine(int index, std::wstring line);
    void Delete(int index);                       // keeps the selection on the same line; none if it was deleted
    void Assign(std::vector<std::wstring> lines); // replaces every line; nothing selected
    // The same lines in a new order (order[i]: the index of the line that goes to i, a permutation),
    // moved, not copied; reported and unselected as Assign.
    void Reorder(const std::vector<int>& order);
    void Clear() { Assign({}); }

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index); // an index outside the list selects nothing
    bool HasSelection() const { return itemIndex_ >= 0; }

    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }
    // Runs before a change of lines that SharedLines handed out and another holder still keeps.
    void SetOnBeforeSharedChange(std::function<void()> handler) { onBeforeSharedChange_ = std::move(handler); }

private:
    void Notify(ChangeKind kind, int index);
    void CheckIndex(int index, int limit) const;
    // The lines to change in place: copied first while another holder keeps them.
    std::vector<std::wstring>& Mutable();

    std::shared_ptr<std::vector<std::wstring>> lines_ = std::make_shared<std::vector<std::wstring>>();
    std::function<void()> onBeforeSharedChange_;
    int itemIndex_ = -1;
    int updating_ = 0;
    bool linesChangedWhileUpdating_ = false;
    bool selectionChangedWhileUpdating_ = false;
    ChangeHandler onChange_;
};

// Suspends a list's change reports for a scope.
class TimerListUpdate {
public:
    explicit TimerListUpdate(TimerList& list) : list_(list) { list_.BeginUpdate(); }
    ~TimerListUpdate() { list_.EndUpdate(); }
    TimerListUpdate(const TimerListUpdate&) = delete;
    TimerListUpdate& operator=(const TimerListUpdate&) = delete;

private:
    TimerList& list_;
};

// The setting "ArrangeBy": the list's order.
namespace ArrangeBy {
inline constexpr int TimeAscending = 0, TimeDescending = 1, LabelAscending = 2, LabelDescending = 3,
                     NextAlarmAscending = 4, NextAlarmDescending = 5;
}

// The three comparators: negative when a goes first, positive when b goes first, 0 when equal.
// Date-time timers are keyed by their distance from now, in either direction.
int CompareByTime(std::wstring_view a, std::wstring_view b, int arrangeBy, DateTime now);
int CompareByLabel(std::wstring_view a, std::wstring_view b, int arrangeBy);
int CompareByNextAlarm(std::wstring_view a, std::wstring_view b, int arrangeBy, DateTime now);

// Puts the list in the order arrangeBy asks for, against NowSeconds. The list is only replaced
// when the order changes, and then the selection stays on the same line. Returns whether it changed.
bool SortTimerList(TimerList& list, int arrangeBy);
bool SortTimerList(TimerList& list, int arrangeBy, DateTime now);

// What a load has to tell the user, once the main window shows.
struct LoadNote {
    std::vector<SetAsideItem> setAside; // items of another type, moved into files of their own
    std::vector<std::wstring> errors;   // items that could not be read and stay in the store
    bool Empty() const { return setAside.empty() && errors.empty(); }
};
// The set-aside box's text in the current language: which items went where, and that the other
// timers are fine. Empty when nothing was set aside.
std::wstring SetAsideText(const std::vector<SetAsideItem>& items);

// A change to the list that need not be written at once: one save a moment after the last.
class LazySave {
public:
    virtual ~LazySave() = default;
    virtual void ScheduleLazySave() = 0;
};

// Loads and saves the list under "Alarms" and converts legacy lines. The lazy-save timer (the
// program's) saves 2000 ms after the last ScheduleLazySave. After each load and save the list's
// lines are lent to the store (LendList): Data.ini then keeps them instead of a copy, and takes
// them back before the list's next change.
class TimerListStore : public LazySave {
public:
    static constexpr unsigned kLazySaveMs = 2000;
    static constexpr const wchar_t* kListName = L"Alarms";

    // Uses the process-wide Settings as it is at each load and save: nothing is read or written
    // while it does not exist.
    explicit TimerListStore(IntervalTimer& lazySaveTimer);
    // Uses the given store (tests); null reads and writes nothing.
    TimerListStore(IntervalTimer& lazySaveTimer, TAppIni* settings);
    ~TimerListStore() override; // unhooks the lazy-save timer
    TimerListStore(const TimerListStore&) = delete;
    TimerListStore& operator=(const TimerListStore&) = delete;

    TimerList& List() { return list_; }
    const TimerList& List() const { return list_; }

    // Reads the stored list, then ConvertLegacyLines. A stored item of another type is set aside
    // into a file in DataFolder() and leaves the stored list (saved at once); one that cannot be
    // set aside is kept in the store as it is. Both go into the load note; nothing is shown here.
    void LoadTimerList();
    // The last load's note, handed over once.
    LoadNote TakeLoadNote() { return std::exchange(note_, {}); }
    // Converts every legacy line (no label tag, the legacy columns) to format 2 on its own, also
    // among new lines, renames the old built-in sounds of the converted lines and saves the list;
    // other lines are left as they are. Leaves LineFormat at format 2. Returns whether it converted.
    bool ConvertLegacyLines();
    // Stops the lazy-save timer and writes the lines that changed since the store was last read or
    // written. Does nothing until the list has been loaded from this store: a list that never
    // read the stored one must not replace it. Settings errors reach the caller.
    void SaveTimerList();
    // Saves once, 2000 ms after the last call.
    void ScheduleLazySave() override;

private:
    TAppIni* Store() const { return useGlobal_ ? Settings : settings_; }

    TimerList list_;
    IntervalTimer& lazySave_;
    bool useGlobal_;
    TAppIni* settings_;
    const TAppIni* loadedFrom_ = nullptr;
    StoredList stored_; // what the store holds, so that a save writes only the difference
    LoadNote note_;
};

// The built-in sound names a legacy list may use, with their names today; nullptr when unknown.
const wchar_t* MigratedSoundName(std::wstring_view oldName);
