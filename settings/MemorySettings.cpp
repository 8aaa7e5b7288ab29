/*
 * Keeps settings in a map by exact name, each value with the type it was written as. The typed
 * reads share one template, which converts between booleans and integers only and throws on any
 * other mismatch; ReadRaw instead turns whatever is stored into a type number and bytes.
 */
#include "settings/MemorySettings.h"

#include "support/AppError.h"

namespace {

// Booleans and integers share the registry's DWORD type, so either reads as the other.
template <typename T>
std::optional<T> Read(const std::map<std::wstring, MemorySettingsBackend::Value>& values, const std::wstring& name) {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::wstring>) {
        if (auto* s = std::get_if<std::wstring>(&it->second)) return *s;
    } else {
        // A stored 5 read as a boolean gives true, and a stored true read as an integer gives 1.
        if (auto* i = std::get_if<int32_t>(&it->second)) return static_cast<T>(*i);
        if (auto* b = std::get_if<bool>(&it->second)) return static_cast<T>(*b);
    }
    throw AppError(L"Invalid data type for '" + name + L"'");
}

} // namespace

std::optional<bool> MemorySettingsBackend::ReadBool(const std::wstring& name) {
    return Read<bool>(values_, name);
}
std::optional<int32_t> MemorySettingsBackend::ReadInteger(const std::wstring& name) {
    return Read<int32_t>(values_, name);
}
std::optional<std::wstring> MemorySettingsBackend::ReadString(const std::wstring& name) {
    return Read<std::wstring>(values_, name);
}

std::optional<RawSettingValue> MemorySettingsBackend::ReadRaw(const std::wstring& name) {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    if (auto* raw = std::get_if<RawSettingValue>(&it->second)) return *raw;
    auto littleEndian = [](uint32_t v, size_t bytes) {
        std::string out;
        // Lowest byte first: 0x0102 in 4 bytes gives 02 01 00 00.
        for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    if (auto* text = std::get_if<std::wstring>(&it->second)) {
        std::string bytes;
        for (wchar_t c : *text) bytes += littleEndian(static_cast<uint32_t>(c), 2);
        // The text "A" becomes 41 00 00 00, the character and then the closing zero; an empty text
        // gives the two zero bytes alone.
        return RawSettingValue{1, bytes + std::string(2, '\0')};
    }
    if (auto* i = std::get_if<int32_t>(&it->second))
        return RawSettingValue{4, littleEndian(static_cast<uint32_t>(*i), 4)};
    return RawSettingValue{4, littleEndian(std::get<bool>(it->second) ? 1 : 0, 4)};
}
