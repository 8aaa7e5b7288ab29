#include "settings/AppIni.h"

#include "settings/IniSettings.h"
#include "settings/Placement.h"
#include "support/AppError.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>

TAppIni* Settings = nullptr;

std::wstring RegistryTypeName(uint32_t type) {
    static constexpr const wchar_t* kNames[] = {L"REG_NONE",
                                                L"REG_SZ",
                                                L"REG_EXPAND_SZ",
                                                L"REG_BINARY",
                                                L"REG_DWORD",
                                                L"REG_DWORD_BIG_ENDIAN",
                                                L"REG_LINK",
                                                L"REG_MULTI_SZ",
                                                L"REG_RESOURCE_LIST",
                                                L"REG_FULL_RESOURCE_DESCRIPTOR",
                                                L"REG_RESOURCE_REQUIREMENTS_LIST",
                                                L"REG_QWORD"};
    return type < std::size(kNames) ? kNames[type] : L"type " + std::to_wstring(type);
}

std::vector<SettingsBackend::TextRead> SettingsBackend::ReadStrings(const std::vector<std::wstring>& names) {
    std::vector<TextRead> reads(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        try {
            reads[i].text = ReadString(names[i]);
        } catch (const AppError& e) {
            reads[i].error = e.Message();
        }
    }
    return reads;
}

// A list being read on a thread of its own, for the next ReadList of it.
struct TAppIni::PendingRead {
    std::wstring name;
    uint64_t generation = 0;
    std::optional<int32_t> count;
    size_t values = 0;
    std::atomic<bool> stop{false};
    ListReading reading;
    StoredList shadow;
    std::exception_ptr failure;
    std::thread thread;
};

struct TAppIni::Impl {
    std::unique_ptr<PendingRead> pending;
    std::unique_ptr<SettingsBackend> registry;
    std::unique_ptr<LocalMachineQuery> localMachine;
    std::unique_ptr<IniFileStore> files;
    std::unique_ptr<IniSettingsBackend> ini;
    std::wstring iniFileName;

    SettingsBackend& Active() { return ini ? static_cast<SettingsBackend&>(*ini) : *registry; }

    // Several writes that the INI back end saves as one file write.
    template <typename F> void WriteTogether(F&& writes) {
        if (ini)
            ini->WriteTogether(writes);
        else
            writes();
    }
};

TAppIni::TAppIni(std::unique_ptr<SettingsBackend> registry, std::unique_ptr<LocalMachineQuery> localMachine,
                 std::unique_ptr<IniFileStore> files)
    : impl_(std::make_unique<Impl>()) {
    impl_->registry = std::move(registry);
    impl_->localMachine = std::move(localMachine);
    impl_->files = files ? std::move(files) : std::make_unique<DiskIniFileStore>();
}

TAppIni::~TAppIni() {
    // A start that ends early (CLOSE, an error) stops the reading between two batches.
    if (impl_->pending) {
        impl_->pending->stop = true;
        impl_->pending->thread.join();
    }
}

void TAppIni::DropPendingRead() {
    if (!impl_->pending) return;
    std::unique_ptr<PendingRead> pending = std::move(impl_->pending);
    pending->stop = true;
    pending->thread.join();
    WriteLog(L"Settings: the early reading of " + pending->name + L" was dropped");
}

bool TAppIni::IsRegistryMode() const {
    return impl_->iniFileName.empty();
}
const std::wstring& TAppIni::IniFileName() const {
    return impl_->iniFileName;
}

void TAppIni::UseIniFile(const std::wstring& fileName) {
    if (fileName == impl_->iniFileName) return;
    DropPendingRead();
    if (fileName.empty()) {
        impl_->ini.reset();
        impl_->iniFileName.clear();
        ++generation_;
        return;
    }
    // Loaded before anything is dropped: a file that cannot be read must not leave the store on an
    // empty document, whose first write would replace the user's file and lose every timer.
    auto ini = std::make_unique<IniSettingsBackend>(fileName, *impl_->files);
    impl_->ini = std::move(ini);
    impl_->iniFileName = fileName;
    ++generation_;
}

bool TAppIni::ReadBool(const std::wstring& name, bool fallback) {
    return impl_->Active().ReadBool(name).value_or(fallback);
}
int32_t TAppIni::ReadInteger(const std::wstring& name, int32_t fallback) {
    return impl_->Active().ReadInteger(name).value_or(fallback);
}
std::wstring TAppIni::ReadString(const std::wstring& name, const std::wstring& fallback) {
    return impl_->Active().ReadString(name).value_or(fallback);
}
void TAppIni::WriteBool(const std::wstring& name, bool value) {
    DropPendingRead();
    impl_->Active().WriteBool(name, value);
}
void TAppIni::WriteInteger(const std::wstring& name, int32_t value) {
    DropPendingRead();
    impl_->Active().WriteInteger(name, value);
}
void TAppIni::WriteString(const std::wstring& name, const std::wstring& value) {
    DropPendingRead();
    impl_->Active().WriteString(name, value);
}
void TAppIni::DeleteValue(const std::wstring& name) {
    DropPendingRead();
    impl_->Active().DeleteValue(name);
}
bool TAppIni::ValueExists(const std::wstring& name) {
    return impl_->Active().ValueExists(name);
}

namespace {

std::wstring ItemName(const std::wstring& name, size_t index) {
    return name + L"List" + std::to_wstring(index);
}

} // namespace

bool StoredList::HasUnreadableItems() const {
    for (const Slot& slot : slots_)
        if (slot.state == State::Unreadable) return true;
    return false;
}

namespace {

// FNV-1a over the characters as 32-bit units (the digest does not depend on the width of wchar_t),
// one multiplication a character for a save of a long list, then a finaliser that spreads every
// bit over the whole digest.
uint64_t TextDigest(std::wstring_view text) {
    uint64_t h = 14695981039346656037ull;
    for (wchar_t c : text) h = (h ^ static_cast<uint32_t>(c)) * 1099511628211ull;
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

} // namespace

bool StoredList::Slot::Holds(std::wstring_view text) const {
    return state == State::Text && length == text.size() && digest == TextDigest(text);
}

void StoredList::Slot::Set(std::wstring_view text) {
    state = State::Text;
    length = static_cast<uint32_t>(text.size());
    digest = TextDigest(text);
}

void StoredList::Forget() {
    count_.reset();
    for (Slot& slot : slots_) {
        if (slot.state == State::Unreadable) continue;
        slot = {};
    }
}

StoredList::Slot& StoredList::At(size_t index) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    return slots_[index];
}

void TAppIni::WriteList(const std::wstring& name, const std::vector<std::wstring>& items) {
    StoredList unknown; // knows nothing, so everything is written
    WriteList(name, items, unknown);
}

void TAppIni::WriteList(const std::wstring& name, const std::vector<std::wstring>& items, StoredList& shadow) {
    using State = StoredList::State;
    if (shadow.owner_ != this || shadow.generation_ != generation_) {
        shadow = StoredList();
        shadow.owner_ = this;
        shadow.generation_ = generation_;
    } else if (shadow.count_) {
        // One read guards against a list that changed behind our back (removed by hand, say): then
        // nothing the shadow says is trusted and everything is written again.
        std::optional<int32_t> stored;
        try {
            stored = impl_->Active().ReadInteger(name + L"ListCount");
        } catch (const AppError&) {
        }
        if (stored != shadow.count_) shadow.Forget();
    }

    // Where each item goes: unreadable values keep their indices and the items fill the others in
    // order. When the items run out before the last unreadable value, the indices between are gaps.
    constexpr size_t kKeep = SIZE_MAX, kGap = SIZE_MAX - 1;
    size_t unreadable = 0;
    for (const StoredList::Slot& slot : shadow.slots_) unreadable += slot.state == State::Unreadable;
    std::vector<size_t> layout; // item number, kKeep or kGap for each index
    layout.reserve(items.size() + unreadable);
    for (size_t i = 0, next = 0; next < items.size() || unreadable > 0; ++i) {
        if (i < shadow.slots_.size() && shadow.slots_[i].state == State::Unreadable) {
            layout.push_back(kKeep);
            --unreadable;
        } else {
            layout.push_back(next < items.size() ? next++ : kGap);
        }
    }
    const size_t count = layout.size();

    try {
        // In INI mode the count and the items reach the disk in one atomic write (the file is then
        // what writing them one by one would have left), so a crash can never leave half a list.
        impl_->WriteTogether([&] {
            if (shadow.count_ != static_cast<int32_t>(count)) {
                WriteInteger(name + L"ListCount", static_cast<int32_t>(count));
                shadow.count_ = static_cast<int32_t>(count);
            }
            for (size_t i = 0; i < count; ++i) {
                if (layout[i] >= kGap) continue;
                const std::wstring& text = items[layout[i]];
                StoredList::Slot& slot = shadow.At(i);
                if (slot.Holds(text)) continue;
                WriteString(ItemName(name, i), text);
                slot.Set(text);
            }
        });
        for (size_t i = 0; i < count; ++i) {
            StoredList::Slot& slot = shadow.At(i);
            if (layout[i] != kGap || slot.state == State::Missing) continue;
            DeleteValue(ItemName(name, i));
            slot = {State::Missing};
        }
        // Stale items of a longer earlier list; the run stops at the first gap.
        for (size_t b = count;; ++b) {
            StoredList::Slot& slot = shadow.At(b);
            if (slot.state == State::Missing) break;
            if (slot.state == State::Unknown && !ValueExists(ItemName(name, b))) {
                slot.state = State::Missing;
                break;
            }
            DeleteValue(ItemName(name, b));
            slot = {State::Missing};
        }
        // Index count is now known to be missing; past it the shadow claims nothing.
        shadow.slots_.resize(count + 1);
    } catch (...) {
        shadow.Forget();
        throw;
    }
}

std::vector<std::wstring> TAppIni::ReadList(const std::wstring& name) {
    StoredList shadow;
    ListReading reading = ReadList(name, shadow);
    if (!reading.errors.empty()) throw AppError(reading.errors.front());
    return std::move(reading.items);
}

ListReading TAppIni::ReadList(const std::wstring& name, StoredList& shadow) {
    // The reading begun at the start, when it is of this list and this back end: nothing has
    // written to the store since (a write would have dropped it).
    if (impl_->pending && impl_->pending->name == name && impl_->pending->generation == generation_) {
        std::unique_ptr<PendingRead> pending = std::move(impl_->pending);
        pending->thread.join();
        if (pending->failure) std::rethrow_exception(pending->failure);
        shadow = std::move(pending->shadow);
        return std::move(pending->reading);
    }
    SettingsBackend& store = impl_->Active();
    std::optional<int32_t> count;
    try {
        count = store.ReadInteger(name + L"ListCount");
    } catch (const AppError&) {
        // A count of another type is damage like any other: the items are read without it.
    }
    const size_t values = store.ValueCount();
    shadow = StoredList();
    shadow.owner_ = this;
    shadow.generation_ = generation_;
    return ReadItems(store, name, count, values, shadow, nullptr);
}

bool TAppIni::LendList(const std::wstring& name, std::shared_ptr<const std::vector<std::wstring>> items) {
    return impl_->Active().LendList(name, std::move(items));
}

void TAppIni::TakeBackList() {
    impl_->Active().TakeBackList();
}

void TAppIni::PrefetchList(const std::wstring& name) {
    if (impl_->pending || !IsRegistryMode()) return;
    SettingsBackend& store = impl_->Active();
    auto pending = std::make_unique<PendingRead>();
    pending->name = name;
    pending->generation = generation_;
    try {
        pending->count = store.ReadInteger(name + L"ListCount");
    } catch (const AppError&) {
    }
    // Only a list long enough to be read on threads anyway: a short one takes a few milliseconds
    // where it is loaded, and a thread that ends costs more than that in memory (Wine keeps the
    // stack of the last thread that ended).
    const size_t items = pending->count && *pending->count > 0 ? static_cast<size_t>(*pending->count) : 0;
    if (!store.PrefersBackgroundRead(items)) return;
    pending->values = store.ValueCount();
    pending->shadow.owner_ = this;
    pending->shadow.generation_ = generation_;
    PendingRead& read = *pending;
    try {
        pending->thread = std::thread([&store, &read]() noexcept {
            try {
                read.reading = ReadItems(store, read.name, read.count, read.values, read.shadow, &read.stop);
            } catch (...) {
                read.failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return; // no thread to be had: the list is read where it is loaded
    }
    impl_->pending = std::move(pending);
}

ListReading TAppIni::ReadItems(SettingsBackend& store, const std::wstring& name, std::optional<int32_t> count,
                               size_t values, StoredList& shadow, const std::atomic<bool>* stop) {
    using State = StoredList::State;
    shadow.count_ = count;
    // A count beyond the number of stored values can only be damage, and so is one that is absent
    // while items exist: then every index the store could hold is looked at, and what is there
    // is read in order. A back end that cannot tell how many values it holds stops at the first gap.
    const bool sane = count && *count >= 0 && static_cast<size_t>(*count) <= values;
    const size_t limit = sane ? static_cast<size_t>(*count) : values;
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    ListReading reading;
    auto take = [&](size_t i, SettingsBackend::TextRead& read) {
        StoredList::Slot& slot = shadow.At(i);
        if (read.error) {
            slot.state = State::Unreadable;
            reading.errors.push_back(std::move(*read.error));
            reading.unreadable.push_back(i);
        } else if (!read.text) {
            slot.state = State::Missing;
        } else {
            slot.Set(*read.text);
            reading.items.push_back(std::move(*read.text));
        }
    };
    if (limit != SIZE_MAX) {
        // In batches: the registry reads a batch faster than value by value, and a batch of a few
        // thousand names at a time leaves no name and no read behind per item of a long list.
        constexpr size_t kBatch = 2048;
        std::vector<std::wstring> names;
        names.reserve(std::min(limit, kBatch));
        shadow.slots_.reserve(limit);
        reading.items.reserve(limit);
        for (size_t first = 0; first < limit && !stopped(); first += kBatch) {
            names.clear();
            for (size_t i = first; i < std::min(limit, first + kBatch); ++i) names.push_back(ItemName(name, i));
            std::vector<SettingsBackend::TextRead> reads = store.ReadStrings(names);
            for (size_t k = 0; k < reads.size(); ++k) take(first + k, reads[k]);
        }
    } else {
        for (size_t i = 0; !stopped(); ++i) {
            std::vector<SettingsBackend::TextRead> read = store.ReadStrings({ItemName(name, i)});
            const bool missing = !read[0].error && !read[0].text;
            take(i, read[0]);
            if (missing) break;
        }
    }
    return reading;
}

std::vector<SetAsideItem> TAppIni::SetAsideUnreadableItems(const std::wstring& name, ListReading& reading,
                                                           StoredList& shadow, const std::wstring& folder) {
    std::vector<SetAsideItem> moved;
    if (folder.empty() || reading.unreadable.empty()) return moved;
    // The folder may be new; a failure shows as the file that cannot be written.
    CreateFolder(folder.back() == L'\\' ? folder.substr(0, folder.size() - 1) : folder);
    std::vector<std::wstring> errors;
    std::vector<size_t> unreadable;
    for (size_t k = 0; k < reading.unreadable.size(); ++k) {
        const size_t index = reading.unreadable[k];
        const std::wstring item = ItemName(name, index);
        bool kept = false;
        try {
            if (std::optional<RawSettingValue> raw = impl_->Active().ReadRaw(item)) {
                const std::wstring stem =
                    JoinPath(folder, L"Set aside " + item + L" (" + RegistryTypeName(raw->type) + L")");
                // An earlier file of the same name is someone's kept value too: never written over.
                std::wstring file = stem + L".bin";
                for (int n = 2; FileExists(file); ++n) file = stem + L" " + std::to_wstring(n) + L".bin";
                if (WriteFileAtomic(file, raw->bytes)) {
                    DeleteValue(item);
                    shadow.At(index) = {StoredList::State::Missing, {}};
                    moved.push_back({item, file});
                    kept = true;
                }
            }
        } catch (const AppError&) {
            // Unreadable even raw, or not deletable: it stays as it is and is reported as before.
        }
        if (!kept) {
            errors.push_back(std::move(reading.errors[k]));
            unreadable.push_back(index);
        }
    }
    reading.errors = std::move(errors);
    reading.unreadable = std::move(unreadable);
    return moved;
}

void TAppIni::SaveFormPlacement(FormPlacement& form, bool positionOnly, const std::wstring& prefix) {
    try {
        const std::wstring p = prefix.empty() ? form.PlacementClassName() : prefix;
        const bool maximized = form.IsMaximized();
        // A maximized window keeps its normal rectangle, so that restoring it later returns there.
        const PlacementRect r = maximized ? form.NormalBounds() : form.CurrentBounds();
        impl_->WriteTogether([&] {
            WriteInteger(p + L"Top", r.top);
            WriteInteger(p + L"Left", r.left);
            if (positionOnly) return;
            WriteInteger(p + L"Height", r.height);
            WriteInteger(p + L"Width", r.width);
            WriteInteger(p + L"State", maximized ? 1 : 0);
        });
    } catch (...) {
        HandleCurrentException();
    }
}

void TAppIni::RestoreFormPlacement(FormPlacement& form, bool positionOnly, const std::wstring& prefix) {
    const std::wstring p = prefix.empty() ? form.PlacementClassName() : prefix;
    if (form.IsScreenCentred()) form.UseDesignedPositionCentredInWorkArea();
    const bool maximized = form.IsMaximized();
    const PlacementRect current = form.CurrentBounds();
    int32_t state = maximized ? 1 : 0;
    PlacementRect r = current;
    try {
        state = ReadInteger(p + L"State", state);
        r.top = ReadInteger(p + L"Top", r.top);
        r.left = ReadInteger(p + L"Left", r.left);
        if (!positionOnly) {
            r.height = ReadInteger(p + L"Height", r.height);
            r.width = ReadInteger(p + L"Width", r.width);
        }
    } catch (...) {
        // Raised here it would end every start; one damaged value makes the whole placement unusable.
        WriteLog(L"Placement " + p + L" is damaged and was ignored");
        state = maximized ? 1 : 0;
        r = current;
    }
    if (!maximized) form.SetBounds(KeepOnWorkArea(r, form.WorkAreas(), current));
    if (positionOnly) return;
    // The normal rectangle is set first, so that restoring a maximized window returns it there.
    form.SetMaximized(state != 0 && form.HasMaximizeButton());
}

std::optional<uint32_t> TAppIni::ReadLocalMachineDword(const std::wstring& subkey, const std::wstring& name) {
    return impl_->localMachine ? impl_->localMachine->ReadDword(subkey, name) : std::nullopt;
}

std::optional<std::wstring> TAppIni::ReadLocalMachineString(const std::wstring& subkey, const std::wstring& name) {
    return impl_->localMachine ? impl_->localMachine->ReadString(subkey, name) : std::nullopt;
}

bool TAppIni::WakeTimersAllowed() {
    std::optional<std::wstring> scheme = ReadLocalMachineString(kPowerSchemesKey, L"ActivePowerScheme");
    if (!scheme || scheme->empty()) return true;
    std::wstring key = std::wstring(kPowerSchemesKey) + L"\\" + *scheme + kWakeTimersSettingPath;
    std::optional<uint32_t> ac = ReadLocalMachineDword(key, L"ACSettingIndex");
    std::optional<uint32_t> dc = ReadLocalMachineDword(key, L"DCSettingIndex");
    if (!ac || !dc) return true;
    return *ac != 0 && *dc != 0;
}
