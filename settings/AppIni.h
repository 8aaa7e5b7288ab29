// TAppIni: the program's settings store. One instance, Settings, lives for the whole run.
// Values live in the current user's registry key, or in Data.ini beside the program (PORTABLE).
#pragma once

#include "support/FormPlacement.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stored value as the back end keeps it: its registry type (REG_DWORD is 4, and so on) and bytes.
struct RawSettingValue {
    uint32_t type = 0;
    std::string bytes;
    bool operator==(const RawSettingValue&) const = default;
};
// "REG_DWORD" and the like; "type N" for a number Windows gives no name.
std::wstring RegistryTypeName(uint32_t type);

// A back end for typed values under one key or section. Reads of a value that exists with another
// type throw AppError; reads of a missing value return nullopt.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::optional<bool> ReadBool(const std::wstring& name) = 0;
    virtual std::optional<int32_t> ReadInteger(const std::wstring& name) = 0;
    virtual std::optional<std::wstring> ReadString(const std::wstring& name) = 0;
    virtual void WriteBool(const std::wstring& name, bool value) = 0;
    virtual void WriteInteger(const std::wstring& name, int32_t value) = 0;
    virtual void WriteString(const std::wstring& name, const std::wstring& value) = 0;
    // Throws AppError when an existing value cannot be deleted; a missing value is no error.
    virtual void DeleteValue(const std::wstring& name) = 0;
    virtual bool ValueExists(const std::wstring& name) = 0;
    // How many values the key or section holds; bounds lists with a damaged count.
    virtual size_t ValueCount() { return SIZE_MAX; }
    // The value's type and bytes, whatever its type; nullopt when it is missing or the back end
    // keeps nothing but text. Throws AppError when it exists but cannot be read.
    virtual std::optional<RawSettingValue> ReadRaw(const std::wstring& /*name*/) { return std::nullopt; }

    // Several texts at once, each as ReadString gives it, or the message of the error it raises.
    struct TextRead {
        std::optional<std::wstring> text;
        std::optional<std::wstring> error;
    };
    virtual std::vector<TextRead> ReadStrings(const std::vector<std::wstring>& names);
    // Whether a list of this many items reads faster on threads of its own than on the caller's
    // (then the program's start reads its timers while it makes its windows).
    virtual bool PrefersBackgroundRead(size_t /*items*/) { return false; }
    // Lets the back end keep items, which their holder keeps unchanged, in place of its own copy of
    // list name, when it holds exactly those texts as the list's items 0 to n - 1 (the INI file
    // does). False when it keeps its own copy.
    virtual bool LendList(const std::wstring& /*name*/, std::shared_ptr<const std::vector<std::wstring>> /*items*/) {
        return false;
    }
    // The back end keeps its own copy of the lent items again; their holder may let go of them.
    virtual void TakeBackList() {}
};

// Read-only queries in the local machine's registry hive (the power-scheme check). A missing key,
// a missing value or a value of another type reads as nullopt.
class LocalMachineQuery {
public:
    virtual ~LocalMachineQuery() = default;
    virtual std::optional<uint32_t> ReadDword(const std::wstring& subkey, const std::wstring& name) = 0;
    virtual std::optional<std::wstring> ReadString(const std::wstring& subkey, const std::wstring& name) = 0;
};

// The file access of the INI back end; tests replace it to count or refuse writes.
class IniFileStore {
public:
    virtual ~IniFileStore() = default;
    virtual bool Exists(const std::wstring& path) = 0;
    virtual std::optional<std::string> Read(const std::wstring& path) = 0;    // nullopt when unreadable
    virtual bool Write(const std::wstring& path, std::string_view bytes) = 0; // replaces the file atomically
    // Removes what interrupted replacements of the file left beside it (none by default).
    virtual void RemoveStaleTemporaries(const std::wstring& /*path*/) {}
};

// The power-scheme keys of the local machine hive that say whether wake timers are allowed.
inline constexpr const wchar_t* kPowerSchemesKey = L"\\SYSTEM\\CurrentControlSet\\Control\\Power\\User\\PowerSchemes";
inline constexpr const wchar_t* kWakeTimersSettingPath =
    L"\\238c9fa8-0aad-41ed-83f4-97be242c8f20\\bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d";

class TAppIni;

// What a string list's values hold in the store, as far as this run read or wrote them. A save
// through it writes only the values that differ from what is stored, so the store ends exactly as a
// full write would leave it. Items that exist but cannot be read (another type, a refused read)
// are never written over: the list's other items are stored around them, and they read as
// unreadable again at the next start.
class StoredList {
public:
    // Whether the list was read through this shadow and some items could not be read.
    bool HasUnreadableItems() const;

private:
    friend class TAppIni;
    enum class State : unsigned char { Unknown, Missing, Text, Unreadable };
    // A stored text is known by its length and a 64-bit digest, not a copy: the list's texts are
    // kept once, by the list.
    struct Slot {
        State state = State::Unknown;
        uint32_t length = 0;
        uint64_t digest = 0;
        bool Holds(std::wstring_view text) const;
        void Set(std::wstring_view text);
    };
    // Keeps the unreadable items; everything else must be written again.
    void Forget();
    Slot& At(size_t index);

    const TAppIni* owner_ = nullptr;
    uint64_t generation_ = 0;
    std::optional<int32_t> count_; // the stored count; nullopt when not known
    std::vector<Slot> slots_;      // item i as stored; beyond the end: not known
};

// One reading of a stored list: the items that read, in stored order (missing items skipped), and
// the errors of those that exist but did not read.
struct ListReading {
    std::vector<std::wstring> items;
    std::vector<std::wstring> errors;
    std::vector<size_t> unreadable; // the stored index of each error's item
};

// A list item that could not be read, moved out of the store into a file of its own.
struct SetAsideItem {
    std::wstring name; // the stored value's name, "AlarmsList3"
    std::wstring file; // the file that holds its bytes
};

class TAppIni {
public:
    // registry: the back end used when no INI file is set (the registry key in the product).
    // localMachine: the read-only local machine queries (none: every query gives nullopt).
    // files: the INI back end's file access (none: the disk, with atomic replacement).
    explicit TAppIni(std::unique_ptr<SettingsBackend> registry, std::unique_ptr<LocalMachineQuery> localMachine = {},
                     std::unique_ptr<IniFileStore> files = {});
    ~TAppIni();
    TAppIni(const TAppIni&) = delete;
    TAppIni& operator=(const TAppIni&) = delete;

    bool IsRegistryMode() const;
    const std::wstring& IniFileName() const;
    // Switches to the INI file (loaded when it exists) or, with an empty name, back to the registry.
    // Throws AppError when the file exists but cannot be read; the store then stays as it was.
    void UseIniFile(const std::wstring& fileName);

    // Reads give the fallback when the value is absent (in the INI file also when a boolean or
    // integer is not a number). A registry value of another type throws AppError. Writes that cannot
    // be stored throw AppError; in INI mode the value is kept in memory and saved by the next write.
    bool ReadBool(const std::wstring& name, bool fallback);
    int32_t ReadInteger(const std::wstring& name, int32_t fallback);
    std::wstring ReadString(const std::wstring& name, const std::wstring& fallback);
    void WriteBool(const std::wstring& name, bool value);
    void WriteInteger(const std::wstring& name, int32_t value);
    void WriteString(const std::wstring& name, const std::wstring& value);
    void DeleteValue(const std::wstring& name); // INI mode: the file changes with the next write
    bool ValueExists(const std::wstring& name);

    // A string list N is stored as N + "ListCount" and N + "List" + i. Items beyond the new count are
    // deleted. In INI mode the file is written once per list.
    void WriteList(const std::wstring& name, const std::vector<std::wstring>& items);
    // The stored items. A count that is absent, negative, not a number or larger than the store
    // could hold is damage: then every item that is there is read, in index order. Missing items are
    // skipped. Throws AppError when an item exists but cannot be read.
    std::vector<std::wstring> ReadList(const std::wstring& name);

    // The same reading, never throwing for a damaged value: unreadable items are reported in the
    // errors, and shadow records what is stored for WriteList.
    ListReading ReadList(const std::wstring& name, StoredList& shadow);
    // Begins that reading of list name on threads of its own when the back end prefers it for the
    // stored count (a long list in the registry); the next ReadList of name takes it, waiting for
    // its end. Any write or deletion, a change of back end and the store's end first stop and drop
    // it, so what a ReadList gives is always the store as it is then.
    void PrefetchList(const std::wstring& name);
    // The INI file keeps the lines of list name as the holder's items instead of a copy, when they
    // are exactly what it stores (else it keeps its copy, and nothing changes). The holder must not
    // change them (TimerList::SharedLines never does); TakeBackList before its next change lets it
    // change them in place.
    bool LendList(const std::wstring& name, std::shared_ptr<const std::vector<std::wstring>> items);
    void TakeBackList();
    // Leaves the store as WriteList (name, items) would, writing only what differs from the shadow,
    // except that items the shadow knows as unreadable keep their places and values. The shadow
    // follows every write that succeeded; after a failure it no longer claims what it cannot know.
    void WriteList(const std::wstring& name, const std::vector<std::wstring>& items, StoredList& shadow);
    // Moves each item of the reading that exists with another type into a file of its own in
    // folder (created when missing), holding the value's bytes as stored and named after the item
    // and its type, and deletes the value, so that the next WriteList closes the gap. Items that
    // cannot be kept so (a refused read, a file that cannot be written, a back end of text only)
    // stay where they are and in the reading's errors. Returns the items moved.
    std::vector<SetAsideItem> SetAsideUnreadableItems(const std::wstring& name, ListReading& reading,
                                                      StoredList& shadow, const std::wstring& folder);

    // An empty prefix means the form's class name. Save errors go to the application's exception
    // handler. Restore never throws: a value of another type is a damaged placement, which reads as
    // none stored (the window stays where its design puts it); a restored window is kept on a
    // monitor's work area.
    void SaveFormPlacement(FormPlacement& form, bool positionOnly, const std::wstring& prefix = {});
    void RestoreFormPlacement(FormPlacement& form, bool positionOnly, const std::wstring& prefix = {});

    std::optional<uint32_t> ReadLocalMachineDword(const std::wstring& subkey, const std::wstring& name);
    std::optional<std::wstring> ReadLocalMachineString(const std::wstring& subkey, const std::wstring& name);
    // False only when the active power scheme holds both wake-timer indexes and one of them is 0;
    // missing keys or values count as allowed.
    bool WakeTimersAllowed();

private:
    struct Impl;
    struct PendingRead;
    // Stops and drops the reading PrefetchList began, if any.
    void DropPendingRead();
    // The list's items from the back end, with the count and the number of values read before
    // them. stop, when set by another thread, ends the reading early (what it read is then
    // incomplete, only good to be dropped).
    static ListReading ReadItems(SettingsBackend& store, const std::wstring& name, std::optional<int32_t> count,
                                 size_t values, StoredList& shadow, const std::atomic<bool>* stop);
    std::unique_ptr<Impl> impl_;
    uint64_t generation_ = 1; // a new back end makes every shadow unknown
};

// The process-wide store; null until initialisation has created it.
extern TAppIni* Settings;
