#include "settings/AppIni_win.h"

#include "support/AppError.h"
#include "support/KxLib.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// FormatMessageW allocates the buffer here, so the text is copied into the message before
// LocalFree releases it. A code without a system text gives n == 0 and a message such as "error
// 1234"; text is then still null, which LocalFree accepts.
std::wstring SystemMessage(LSTATUS code) {
    wchar_t* text = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n ? Trim(std::wstring_view(text, n)) : L"error " + std::to_wstring(code);
    LocalFree(text);
    return message;
}

[[noreturn]] void Fail(const std::wstring& what, const std::wstring& name, LSTATUS code) {
    throw AppError(L" " + what + L" \"" + name + L"\" in the registry: " + SystemMessage(code));
}

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// nullopt when the value does not exist. A first guess at the size saves a second call for the
// usual short value (each call is a trip to the registry); a value that grows in between is asked
// for again.
std::optional<RawValue> Query(HKEY key, const std::wstring& name) {
    RawValue value;
    value.data.resize(512);
    LSTATUS rc;
    for (;;) {
        // The size counts bytes and works both ways: the room offered goes in, the bytes stored or
        // needed come out. It must be set anew on each pass. The first 512 bytes hold a text of
        // 255 characters and its terminating zero.
        DWORD size = static_cast<DWORD>(value.data.size());
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            value.data.resize(size);
            continue;
        }
        // Cut to what was really stored, because AsDword compares this size with four bytes and
        // AsString derives the text length from it.
        if (rc == ERROR_SUCCESS) value.data.resize(size);
        break;
    }
    if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (rc != ERROR_SUCCESS) Fail(L"Cannot read", name, rc);
    return value;
}

std::optional<uint32_t> AsDword(const RawValue& value) {
    if (value.type != REG_DWORD || value.data.size() != sizeof(DWORD)) return std::nullopt;
    DWORD d;
    memcpy(&d, value.data.data(), sizeof d);
    return d;
}

std::optional<std::wstring> AsString(const RawValue& value) {
    // A REG_EXPAND_SZ text is accepted but not expanded: a %NAME% in it comes back as written.
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
    // The stored text may or may not carry its terminating zero.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    // The character count was rounded down, so a value of 7 bytes gives 3 characters and its last
    // byte is ignored instead of being read past the end.
    memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

[[noreturn]] void WrongType(const std::wstring& name) {
    throw AppError(L" Invalid data type for \"" + name + L"\" in the registry.");
}

} // namespace

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Without this test a self-move would close the key and then keep the closed handle.
    if (this != &other) {
        if (key_) RegCloseKey(key_);
        key_ = other.Release();
    }
    return *this;
}

RegistryKey::~RegistryKey() {
    if (key_) RegCloseKey(key_);
}

HKEY RegistryKey::Release() {
    HKEY key = key_;
    key_ = nullptr;
    return key;
}

RegistryKey RegistryKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    return RegistryKey(RegOpenKeyExW(root, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr);
}

RegistryKey RegistryKey::Create(HKEY root, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    LSTATUS rc =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return RegistryKey(rc == ERROR_SUCCESS ? key : nullptr);
}

std::optional<bool> RegistrySettingsBackend::ReadBool(const std::wstring& name) {
    // Booleans share the integer's format, so a stored 2 reads as true and a text value throws
    // WrongType from ReadInteger.
    auto value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<int32_t> RegistrySettingsBackend::ReadInteger(const std::wstring& name) {
    if (!key_) return std::nullopt;
    auto raw = Query(key_.Get(), name);
    if (!raw) return std::nullopt;
    auto d = AsDword(*raw);
    if (!d) WrongType(name);
    // The bits are kept in both directions: -1 is written as 0xFFFFFFFF and comes back as -1.
    return static_cast<int32_t>(*d);
}

std::optional<std::wstring> RegistrySettingsBackend::ReadString(const std::wstring& name) {
    if (!key_) return std::nullopt;
    auto raw = Query(key_.Get(), name);
    if (!raw) return std::nullopt;
    auto text = AsString(*raw);
    if (!text) WrongType(name);
    return text;
}

void RegistrySettingsBackend::WriteBool(const std::wstring& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void RegistrySettingsBackend::WriteInteger(const std::wstring& name, int32_t value) {
    DWORD d = static_cast<DWORD>(value);
    Set(name, REG_DWORD, &d, sizeof d);
}

void RegistrySettingsBackend::WriteString(const std::wstring& name, const std::wstring& value) {
    // The size is in bytes and includes the terminating zero: "abc" is stored as (3 + 1) * 2 = 8
    // bytes. AsString strips the zero again.
    Set(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void RegistrySettingsBackend::Set(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    // A missing key is given an error code of its own so that it takes the same path to Fail as a
    // refused write.
    LSTATUS rc = key_ ? RegSetValueExW(key_.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size)
                      : ERROR_INVALID_HANDLE;
    if (rc != ERROR_SUCCESS) Fail(L"Cannot write", name, rc);
}

void RegistrySettingsBackend::DeleteValue(const std::wstring& name) {
    if (!key_) return;
    // A refusal must be reported: the stale-item loop of WriteList would otherwise never end.
    LSTATUS rc = RegDeleteValueW(key_.Get(), name.c_str());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) Fail(L"Cannot delete", name, rc);
}

bool RegistrySettingsBackend::ValueExists(const std::wstring& name) {
    // No type or data is asked for, so a value of any type counts as existing, even one that
    // ReadString would refuse. A failed query counts as absent.
    return key_ && RegQueryValueExW(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

namespace {

// How many threads read a batch of this many values: one for every 512, at most 4.
size_t ReadThreads(size_t values) {
    constexpr size_t kPerThread = 512, kMaxThreads = 4;
    return std::min(kMaxThreads, values / kPerThread);
}

} // namespace

bool RegistrySettingsBackend::PrefersBackgroundRead(size_t items) {
    return key_ && ReadThreads(items) >= 2;
}

std::vector<SettingsBackend::TextRead> RegistrySettingsBackend::ReadStrings(const std::vector<std::wstring>& names) {
    std::vector<TextRead> reads(names.size());
    auto readRange = [&](size_t first, size_t step) noexcept {
        for (size_t i = first; i < names.size(); i += step) {
            try {
                reads[i].text = ReadString(names[i]);
            } catch (const AppError& e) {
                reads[i].error = e.Message();
            } catch (const std::exception&) {
                reads[i].error = L" Cannot read \"" + names[i] + L"\" in the registry.";
            }
        }
    };
    const size_t threads = ReadThreads(names.size());
    if (!key_ || threads < 2) {
        readRange(0, 1);
        return reads;
    }
    // The calling thread waits for all: to the rest of the program this is one read on its thread.
    std::vector<std::thread> helpers;
    try {
        for (size_t t = 1; t < threads; ++t) helpers.emplace_back(readRange, t, threads);
    } catch (const std::system_error&) {
        // No thread to be had: the rest is read here, in the same steps.
        for (std::thread& helper : helpers) helper.join();
        readRange(0, 1);
        return reads;
    }
    readRange(0, threads);
    for (std::thread& helper : helpers) helper.join();
    return reads;
}

std::optional<RawSettingValue> RegistrySettingsBackend::ReadRaw(const std::wstring& name) {
    if (!key_) return std::nullopt;
    auto raw = Query(key_.Get(), name);
    if (!raw) return std::nullopt;
    return RawSettingValue{raw->type, std::string(raw->data.begin(), raw->data.end())};
}

size_t RegistrySettingsBackend::ValueCount() {
    DWORD count = 0;
    if (!key_ || RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                                  nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return SIZE_MAX;
    return count;
}

namespace {

std::optional<RawValue> QueryLocalMachine(const std::wstring& subkey, const std::wstring& name) {
    // Key paths are written from the hive's root with a leading backslash, which the registry refuses.
    size_t start = subkey.find_first_not_of(L'\\');
    // "\SYSTEM\X" is opened as "SYSTEM\X"; a path that is empty or only backslashes opens the
    // hive's root.
    RegistryKey key =
        RegistryKey::Open(HKEY_LOCAL_MACHINE, start == std::wstring::npos ? L"" : subkey.substr(start), KEY_READ);
    if (!key) return std::nullopt;
    // Query throws for a refused read, but callers of the machine queries are promised nullopt.
    try {
        return Query(key.Get(), name);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<uint32_t> RegistryLocalMachineQuery::ReadDword(const std::wstring& subkey, const std::wstring& name) {
    auto raw = QueryLocalMachine(subkey, name);
    return raw ? AsDword(*raw) : std::nullopt;
}

std::optional<std::wstring> RegistryLocalMachineQuery::ReadString(const std::wstring& subkey,
                                                                  const std::wstring& name) {
    auto raw = QueryLocalMachine(subkey, name);
    return raw ? AsString(*raw) : std::nullopt;
}

std::unique_ptr<SettingsBackend> CreateRegistrySettingsBackend() {
    RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ | KEY_WRITE);
    // Creating asks for write access and fails as a whole when that is denied, while opening for
    // reading may still succeed. Start-up then goes on, and the refusal shows as an AppError at
    // the first write.
    if (!key) key = RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ);
    return std::make_unique<RegistrySettingsBackend>(std::move(key));
}

std::unique_ptr<TAppIni> CreateAppIni() {
    return std::make_unique<TAppIni>(CreateRegistrySettingsBackend(), std::make_unique<RegistryLocalMachineQuery>());
}
