// The registry back end of TAppIni and the factory the program's initialisation uses.
#pragma once

#include "settings/AppIni.h"

#include <windows.h>

// The program's key under HKEY_CURRENT_USER.
inline constexpr wchar_t kSettingsKeyPath[] = L"SOFTWARE\\Marrowick\\Orvane";

// Owns an opened registry key (never a predefined root).
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    RegistryKey(RegistryKey&& other) noexcept : key_(other.Release()) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    // An empty key when it cannot be opened (or created).
    static RegistryKey Open(HKEY root, const std::wstring& path, REGSAM access);
    static RegistryKey Create(HKEY root, const std::wstring& path, REGSAM access);

    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    HKEY Release();

private:
    HKEY key_ = nullptr;
};

// Booleans and integers are REG_DWORD values, texts REG_SZ. A value of another type makes a read
// throw AppError; so does a refused write. Without a key, reads find nothing and writes throw.
class RegistrySettingsBackend : public SettingsBackend {
public:
    explicit RegistrySettingsBackend(RegistryKey key) : key_(std::move(key)) {}

    std::optional<bool> ReadBool(const std::wstring& name) override;
    std::optional<int32_t> ReadInteger(const std::wstring& name) override;
    std::optional<std::wstring> ReadString(const std::wstring& name) override;
    void WriteBool(const std::wstring& name, bool value) override;
    void WriteInteger(const std::wstring& name, int32_t value) override;
    void WriteString(const std::wstring& name, const std::wstring& value) override;
    void DeleteValue(const std::wstring& name) override;
    bool ValueExists(const std::wstring& name) override;
    size_t ValueCount() override;
    std::optional<RawSettingValue> ReadRaw(const std::wstring& name) override;
    // A long list is read by a few threads at once: each read is a round trip to the registry,
    // and several in flight take a fraction of the time of one after the other.
    std::vector<TextRead> ReadStrings(const std::vector<std::wstring>& names) override;
    // A list that ReadStrings reads on several threads.
    bool PrefersBackgroundRead(size_t items) override;

private:
    void Set(const std::wstring& name, DWORD type, const void* data, DWORD size);

    RegistryKey key_;
};

// Read-only queries under HKEY_LOCAL_MACHINE.
class RegistryLocalMachineQuery : public LocalMachineQuery {
public:
    std::optional<uint32_t> ReadDword(const std::wstring& subkey, const std::wstring& name) override;
    std::optional<std::wstring> ReadString(const std::wstring& subkey, const std::wstring& name) override;
};

// HKEY_CURRENT_USER\SOFTWARE\Marrowick\Orvane, created when missing (opened read-only when it cannot
// be written; without a key when it cannot be opened at all).
std::unique_ptr<SettingsBackend> CreateRegistrySettingsBackend();
// Settings in registry mode with the local machine queries: what initialisation creates.
std::unique_ptr<TAppIni> CreateAppIni();
