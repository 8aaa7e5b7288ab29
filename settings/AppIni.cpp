#include "settings/AppIni.h"

#include "settings/IniSettings.h"
#include "settings/Placement.h"
#include "support/AppError.h"
#include "support/KxLib.h"

#include <algorithm>

TAppIni* Settings = nullptr;

struct TAppIni::Impl {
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

TAppIni::~TAppIni() = default;

bool TAppIni::IsRegistryMode() const {
    return impl_->iniFileName.empty();
}
const std::wstring& TAppIni::IniFileName() const {
    return impl_->iniFileName;
}

void TAppIni::UseIniFile(const std::wstring& fileName) {
    if (fileName == impl_->iniFileName) return;
    if (fileName.empty()) {
        impl_->ini.reset();
        impl_->iniFileName.clear();
        return;
    }
    // Loaded before anything is dropped: a file that cannot be read must not leave the store on an
    // empty document, whose first write would replace the user's file and lose every timer.
    auto ini = std::make_unique<IniSettingsBackend>(fileName, *impl_->files);
    impl_->ini = std::move(ini);
    impl_->iniFileName = fileName;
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
    impl_->Active().WriteBool(name, value);
}
void TAppIni::WriteInteger(const std::wstring& name, int32_t value) {
    impl_->Active().WriteInteger(name, value);
}
void TAppIni::WriteString(const std::wstring& name, const std::wstring& value) {
    impl_->Active().WriteString(name, value);
}
void TAppIni::DeleteValue(const std::wstring& name) {
    impl_->Active().DeleteValue(name);
}
bool TAppIni::ValueExists(const std::wstring& name) {
    return impl_->Active().ValueExists(name);
}

void TAppIni::WriteList(const std::wstring& name, const std::vector<std::wstring>& items) {
    // In INI mode the count and the items reach the disk in one atomic write (the file is then what
    // writing them one by one would have left), so a crash can never leave half a timer list.
    impl_->WriteTogether([&] {
        WriteInteger(name + L"ListCount", static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) WriteString(name + L"List" + std::to_wstring(i), items[i]);
    });
    // Stale items of a longer earlier list; the run stops at the first gap.
    for (size_t b = items.size(); ValueExists(name + L"List" + std::to_wstring(b)); ++b)
        DeleteValue(name + L"List" + std::to_wstring(b));
}

std::vector<std::wstring> TAppIni::ReadList(const std::wstring& name) {
    std::vector<std::wstring> items;
    int32_t n = ReadInteger(name + L"ListCount", 0);
    if (n <= 0) return items;
    // A count beyond the number of stored values can only be damage; reading that many empty items
    // would exhaust memory at every start, so the list is cut to what could possibly be stored.
    size_t count = std::min(static_cast<size_t>(n), impl_->Active().ValueCount());
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) items.push_back(ReadString(name + L"List" + std::to_wstring(i), L""));
    return items;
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
