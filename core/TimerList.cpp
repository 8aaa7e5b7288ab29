#include "core/TimerList.h"

#include "core/TimerRecord.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

// ---- TimerList

void TimerList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit) throw std::out_of_range("timer list index out of range");
}

std::vector<std::wstring>& TimerList::Mutable() {
    if (lines_.use_count() > 1 && onBeforeSharedChange_) onBeforeSharedChange_();
    if (lines_.use_count() > 1) lines_ = std::make_shared<std::vector<std::wstring>>(*lines_);
    return *lines_;
}

int TimerList::Add(std::wstring line) {
    Mutable().push_back(std::move(line));
    Notify(ChangeKind::Inserted, Count() - 1);
    return Count() - 1;
}

void TimerList::Insert(int index, std::wstring line) {
    CheckIndex(index, Count());
    std::vector<std::wstring>& lines = Mutable();
    lines.insert(lines.begin() + index, std::move(line));
    if (itemIndex_ >= index) ++itemIndex_;
    Notify(ChangeKind::Inserted, index);
}

void TimerList::SetLine(int index, std::wstring line) {
    CheckIndex(index, Count() - 1);
    Mutable()[static_cast<size_t>(index)] = std::move(line);
    Notify(ChangeKind::Changed, index);
}

void TimerList::Delete(int index) {
    CheckIndex(index, Count() - 1);
    std::vector<std::wstring>& lines = Mutable();
    lines.erase(lines.begin() + index);
    if (itemIndex_ == index)
        itemIndex_ = -1;
    else if (itemIndex_ > index)
        --itemIndex_;
    Notify(ChangeKind::Deleted, index);
}

void TimerList::Assign(std::vector<std::wstring> lines) {
    // New lines of their own: another holder keeps the old ones as they were.
    lines_ = std::make_shared<std::vector<std::wstring>>(std::move(lines));
    itemIndex_ = -1;
    Notify(ChangeKind::Reset, -1);
}

void TimerList::Reorder(const std::vector<int>& order) {
    if (order.size() != lines_->size()) throw std::out_of_range("TimerList::Reorder: an order of another size");
    std::vector<std::wstring>& lines = Mutable();
    std::vector<std::wstring> sorted;
    sorted.reserve(lines.size());
    for (int i : order) sorted.push_back(std::move(lines.at(static_cast<size_t>(i))));
    Assign(std::move(sorted));
}

void TimerList::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Notify(ChangeKind::Selection, -1);
}

void TimerList::EndUpdate() {
    if (updating_ == 0 || --updating_ > 0) return;
    bool lines = linesChangedWhileUpdating_, selection = selectionChangedWhileUpdating_;
    linesChangedWhileUpdating_ = selectionChangedWhileUpdating_ = false;
    if (lines)
        Notify(ChangeKind::Reset, -1);
    else if (selection)
        Notify(ChangeKind::Selection, -1);
}

void TimerList::Notify(ChangeKind kind, int index) {
    if (updating_ > 0) {
        (kind == ChangeKind::Selection ? selectionChangedWhileUpdating_ : linesChangedWhileUpdating_) = true;
        return;
    }
    if (onChange_) onChange_({kind, index});
}

// ---- Sorting

namespace {

// What the comparators read from one line. The sort reads every line once and compares these,
// against one "now" for the whole sort: a clock that ticked mid-sort would make the order
// inconsistent, which std::sort does not survive.
struct SortKey {
    int64_t timeKey;    // CountdownSeconds, or a date-time timer's whole seconds from now
    int64_t distanceMs; // |AlarmTime - now|
    bool enabled;
    std::wstring label; // decoded
};

SortKey KeyOf(std::wstring_view line, DateTime now) {
    int64_t distance = ReadAlarmTime(line).MillisecondsSince(now);
    if (distance < 0) distance = -distance;
    int32_t countdown = ReadCountdownSeconds(line);
    return {countdown != kDateTimeTimer ? countdown : distance / DateTime::kMsPerSecond, distance, ReadEnabled(line),
            ReadLabel(line)};
}

int Sign(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int CompareKeysByLabel(const SortKey& a, const SortKey& b, int arrangeBy) {
    // Code unit by code unit: no case folding, no locale rules.
    int c = Sign(a.label.compare(b.label));
    bool ascending = arrangeBy == ArrangeBy::TimeAscending || arrangeBy == ArrangeBy::LabelAscending;
    return ascending ? c : -c;
}

int CompareKeysByTime(const SortKey& a, const SortKey& b, int arrangeBy) {
    int c = Sign(a.timeKey - b.timeKey);
    if (c == 0) return CompareKeysByLabel(a, b, arrangeBy);
    bool descending = arrangeBy == ArrangeBy::TimeDescending || arrangeBy == ArrangeBy::NextAlarmDescending;
    return descending ? -c : c;
}

int CompareKeysByNextAlarm(const SortKey& a, const SortKey& b, int arrangeBy) {
    if (!a.enabled && !b.enabled) return CompareKeysByTime(a, b, arrangeBy);
    if (a.enabled != b.enabled) return a.enabled ? -1 : 1; // enabled first in both directions
    int c = Sign(a.distanceMs - b.distanceMs);
    return arrangeBy == ArrangeBy::NextAlarmDescending ? -c : c;
}

using KeyComparator = int (*)(const SortKey&, const SortKey&, int);

KeyComparator ComparatorFor(int arrangeBy) {
    switch (arrangeBy) {
    case ArrangeBy::LabelAscending:
    case ArrangeBy::LabelDescending:
        return CompareKeysByLabel;
    case ArrangeBy::NextAlarmAscending:
    case ArrangeBy::NextAlarmDescending:
        return CompareKeysByNextAlarm;
    default:
        return CompareKeysByTime;
    }
}

} // namespace

int CompareByTime(std::wstring_view a, std::wstring_view b, int arrangeBy, DateTime now) {
    return CompareKeysByTime(KeyOf(a, now), KeyOf(b, now), arrangeBy);
}

int CompareByLabel(std::wstring_view a, std::wstring_view b, int arrangeBy) {
    return CompareKeysByLabel(KeyOf(a, DateTime{}), KeyOf(b, DateTime{}), arrangeBy);
}

int CompareByNextAlarm(std::wstring_view a, std::wstring_view b, int arrangeBy, DateTime now) {
    return CompareKeysByNextAlarm(KeyOf(a, now), KeyOf(b, now), arrangeBy);
}

bool SortTimerList(TimerList& list, int arrangeBy) {
    return SortTimerList(list, arrangeBy, NowSeconds());
}

bool SortTimerList(TimerList& list, int arrangeBy, DateTime now) {
    const std::vector<std::wstring>& lines = list.Lines();
    std::vector<SortKey> keys;
    keys.reserve(lines.size());
    for (const std::wstring& line : lines) keys.push_back(KeyOf(line, now));

    // Stable, so lines the comparator calls equal keep their places: an unchanged list then
    // sorts to itself and is neither replaced nor repainted.
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    KeyComparator compare = ComparatorFor(arrangeBy);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(keys[size_t(a)], keys[size_t(b)], arrangeBy) < 0; });

    bool changed = false;
    for (size_t i = 0; i < order.size() && !changed; ++i) changed = order[i] != static_cast<int>(i);
    if (!changed) return false;

    int selected = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == list.ItemIndex()) selected = static_cast<int>(i);
    TimerListUpdate update(list);
    list.Reorder(order);
    list.SetItemIndex(selected); // the same line, wherever it went
    return true;
}

// ---- Store

namespace {

struct SoundRename {
    const wchar_t* oldName;
    const wchar_t* newName;
};
constexpr SoundRename kSoundRenames[] = {
    {L"Alarm1", L"Classic"}, {L"Alarm2", L"Classic2"},    {L"Alarm3", L"Classic3"}, {L"Alarm4", L"Alarm"},
    {L"Bells1", L"Bells"},   {L"SleighBells", L"Bells7"}, {L"Phone", L"PhoneCall"},
};

// A legacy line has fixed columns: seconds since 1950 in columns 1-10 and the count in 11-16.
bool HasLegacyColumns(std::wstring_view line) {
    if (line.size() < 28 || line.find(kLabelTag) != std::wstring_view::npos) return false;
    auto seconds = TryStrToInt64(Trim(line.substr(0, 10)));
    return seconds && *seconds >= 0 && TryStrToInt(Trim(line.substr(10, 6)));
}

// Columns 1-14 of a new line: "yyyymmddhhnnss", a valid moment.
bool StartsWithFormat2Moment(std::wstring_view line) {
    if (line.size() < 14) return false;
    int digits[14];
    for (size_t i = 0; i < 14; ++i) {
        if (line[i] < L'0' || line[i] > L'9') return false;
        digits[i] = line[i] - L'0';
    }
    auto number = [&](size_t first, size_t count) {
        int n = 0;
        for (size_t i = first; i < first + count; ++i) n = n * 10 + digits[i];
        return n;
    };
    const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
    return hour < 24 && minute < 60 && second < 60 && DateTime::FromParts(number(0, 4), number(4, 2), number(6, 2));
}

// In a list that holds new lines, a line without the label tag whose columns also read as a new
// line's moment is a new line that lost its tags (its time and count columns parse like the legacy
// ones): converting it would turn "yyyymmddhh" into seconds since 1950. A legacy line's seconds
// hardly ever read as a moment, and in a list of legacy lines alone every line is converted.
bool IsLegacyLine(std::wstring_view line, bool listHoldsNewLines) {
    return HasLegacyColumns(line) && !(listHoldsNewLines && StartsWithFormat2Moment(line));
}

// Puts the active format back to format 2 however the conversion ends.
struct Format2OnExit {
    ~Format2OnExit() { SetLineFormat(kLineFormat2); }
};

} // namespace

const wchar_t* MigratedSoundName(std::wstring_view oldName) {
    for (const SoundRename& rename : kSoundRenames)
        if (oldName == rename.oldName) return rename.newName;
    return nullptr;
}

TimerListStore::TimerListStore(IntervalTimer& lazySaveTimer) : TimerListStore(lazySaveTimer, nullptr) {
    useGlobal_ = true;
}

TimerListStore::TimerListStore(IntervalTimer& lazySaveTimer, TAppIni* settings)
    : lazySave_(lazySaveTimer), useGlobal_(false), settings_(settings) {
    lazySave_.SetEnabled(false);
    lazySave_.SetInterval(kLazySaveMs);
    // The INI file keeps the stored lines as the list's own (LendList): before the list changes
    // them, it takes them back as its own copy, so they change in place instead of being copied.
    list_.SetOnBeforeSharedChange([this] {
        if (TAppIni* settings = Store(); settings && settings == loadedFrom_) settings->TakeBackList();
    });
    lazySave_.SetOnTimer([this] {
        // A timer handler runs from the message loop: nothing may escape it.
        try {
            SaveTimerList();
        } catch (...) {
            HandleCurrentException();
        }
    });
}

TimerListStore::~TimerListStore() {
    lazySave_.SetEnabled(false);
    lazySave_.SetOnTimer(nullptr);
}

std::wstring SetAsideText(const std::vector<SetAsideItem>& items) {
    if (items.empty()) return {};
    if (items.size() == 1)
        return Lang.FormatText(Lang.GetText(191, L"The stored timer \u201c%1\u201d has a value of the wrong type and "
                                                 L"could not be read. It was set aside in \u201c%2\u201d. The other "
                                                 L"timers are fine."),
                               {items[0].name, items[0].file});
    std::wstring names;
    for (const SetAsideItem& item : items) names += (names.empty() ? L"" : Lang.ListSeparator) + item.name;
    const std::wstring& file = items[0].file;
    const std::wstring folder = file.substr(0, file.find_last_of(L'\\') + 1);
    return Lang.FormatText(Lang.GetText(192, L"The stored timers %1 have values of the wrong type and could not be "
                                             L"read. They were set aside in \u201c%2\u201d. The other timers are "
                                             L"fine."),
                           {names, folder});
}

void TimerListStore::LoadTimerList() {
    // Until the new list is in place nothing may be saved: a list that never read the stored one
    // must not replace it.
    loadedFrom_ = nullptr;
    note_ = {};
    TAppIni* settings = Store();
    ListReading reading;
    if (settings) reading = settings->ReadList(kListName, stored_);
    // One damaged value must not cost every timer, nor show at every start: what reads is loaded,
    // a value of another type is kept in a file and leaves the store, and what cannot be kept so
    // stays in the store untouched (the saves write around it). The user hears of it once the
    // main window shows: a box here would hold the start-up up.
    if (settings && !reading.errors.empty())
        note_.setAside = settings->SetAsideUnreadableItems(kListName, reading, stored_, DataFolder());
    note_.errors = std::move(reading.errors);
    {
        TimerListUpdate update(list_);
        list_.Assign(std::move(reading.items));
    }
    loadedFrom_ = settings;
    // The gap goes at once; a conversion saves anyway.
    if (!ConvertLegacyLines() && !note_.setAside.empty()) SaveTimerList();
    if (settings) settings->LendList(kListName, list_.SharedLines());
}

bool TimerListStore::ConvertLegacyLines() {
    Format2OnExit restore;
    // Each legacy line is converted on its own, also among new lines: read with format 2's
    // fallbacks it would lose its label and sound. New lines and lines without the legacy columns
    // are left as they are.
    const std::vector<std::wstring>& lines = list_.Lines();
    const bool holdsNewLines = std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.find(kLabelTag) != std::wstring::npos;
    });
    auto legacy = [holdsNewLines](const std::wstring& line) { return IsLegacyLine(line, holdsNewLines); };
    if (std::none_of(lines.begin(), lines.end(), legacy)) return false;

    {
        TimerListUpdate update(list_);
        std::vector<int> converted;
        SetLineFormat(kLineFormat1);
        for (int i = 0; i < list_.Count(); ++i) {
            if (!legacy(list_.Line(i))) continue;
            list_.SetLine(i, FormatTimerLine(ParseTimerLine(list_.Line(i), kLineFormat1)));
            converted.push_back(i);
        }
        SetLineFormat(kLineFormat2);
        // Built-in sounds that were renamed since; only a converted line can hold the old names.
        for (int i : converted) {
            if (const wchar_t* newName = MigratedSoundName(ReadSound(list_.Line(i), kLineFormat2))) {
                TTimerRecord record = ParseTimerLine(list_.Line(i), kLineFormat2);
                record.Sound = newName;
                list_.SetLine(i, FormatTimerLine(record));
            }
        }
    }
    SaveTimerList();
    return true;
}

void TimerListStore::SaveTimerList() {
    TAppIni* settings = Store();
    if (!settings || settings != loadedFrom_) return;
    lazySave_.SetEnabled(false);
    settings->WriteList(kListName, list_.Lines(), stored_);
    settings->LendList(kListName, list_.SharedLines());
}

void TimerListStore::ScheduleLazySave() {
    // Restarting the interval makes a burst of changes save once, after the last.
    lazySave_.SetEnabled(false);
    lazySave_.SetEnabled(true);
}
