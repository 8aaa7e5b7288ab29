#include "settings/AppIni.h"

// Registry mode only for now: the INI back end, atomic file writes and the placement functions
// are added by the settings store work.

TAppIni* Settings = nullptr;

struct TAppIni::Impl {
    std::unique_ptr<SettingsBackend> registry;
    std::wstring iniFileName;
};

TAppIni::TAppIni(std::unique_ptr<SettingsBackend> registry) : impl_(std::make_unique<Impl>()) {
    impl_->registry = std::move(registry);
}

TAppIni::~TAppIni() = default;

bool TAppIni::IsRegistryMode() const { return impl_->iniFileName.empty(); }
const std::wstring& TAppIni::IniFileName() const { return impl_->iniFileName; }
void TAppIni::UseIniFile(const std::wstring&) {}

bool TAppIni::ReadBool(const std::wstring& name, bool fallback) {
    return impl_->registry->ReadBool(name).value_or(fallback);
}
int32_t TAppIni::ReadInteger(const std::wstring& name, int32_t fallback) {
    return impl_->registry->ReadInteger(name).value_or(fallback);
}
std::wstring TAppIni::ReadString(const std::wstring& name, const std::wstring& fallback) {
    return impl_->registry->ReadString(name).value_or(fallback);
}
void TAppIni::WriteBool(const std::wstring& name, bool value) { impl_->registry->WriteBool(name, value); }
void TAppIni::WriteInteger(const std::wstring& name, int32_t value) { impl_->registry->WriteInteger(name, value); }
void TAppIni::WriteString(const std::wstring& name, const std::wstring& value) {
    impl_->registry->WriteString(name, value);
}
void TAppIni::DeleteValue(const std::wstring& name) { impl_->registry->DeleteValue(name); }
bool TAppIni::ValueExists(const std::wstring& name) { return impl_->registry->ValueExists(name); }

void TAppIni::WriteList(const std::wstring& name, const std::vector<std::wstring>& items) {
    WriteInteger(name + L"ListCount", static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) WriteString(name + L"List" + std::to_wstring(i), items[i]);
    for (size_t b = items.size(); ValueExists(name + L"List" + std::to_wstring(b)); ++b)
        DeleteValue(name + L"List" + std::to_wstring(b));
}

std::vector<std::wstring> TAppIni::ReadList(const std::wstring& name) {
    std::vector<std::wstring> items;
    int32_t n = ReadInteger(name + L"ListCount", 0);
    for (int32_t i = 0; i < n; ++i) items.push_back(ReadString(name + L"List" + std::to_wstring(i), L""));
    return items;
}

void TAppIni::SaveFormPlacement(FormPlacement&, bool, const std::wstring&) {}
void TAppIni::RestoreFormPlacement(FormPlacement&, bool, const std::wstring&) {}
