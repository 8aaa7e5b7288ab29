// A settings back end held in memory: stands in for the registry in native tests.
#pragma once

#include "settings/AppIni.h"

#include <map>
#include <variant>

class MemorySettingsBackend : public SettingsBackend {
public:
    // A raw value stands for one of a type the program never writes (REG_BINARY, say): it reads as
    // another type whatever is asked.
    using Value = std::variant<bool, int32_t, std::wstring, RawSettingValue>;

    std::optional<bool> ReadBool(const std::wstring& name) override;
    std::optional<int32_t> ReadInteger(const std::wstring& name) override;
    std::optional<std::wstring> ReadString(const std::wstring& name) override;
    void WriteBool(const std::wstring& name, bool value) override { values_[name] = value; }
    void WriteInteger(const std::wstring& name, int32_t value) override { values_[name] = value; }
    void WriteString(const std::wstring& name, const std::wstring& value) override { values_[name] = value; }
    void DeleteValue(const std::wstring& name) override { values_.erase(name); }
    bool ValueExists(const std::wstring& name) override { return values_.count(name) != 0; }
    size_t ValueCount() override { return values_.size(); }
    // Booleans and integers as REG_DWORD, texts as REG_SZ with their terminating zero.
    std::optional<RawSettingValue> ReadRaw(const std::wstring& name) override;
    void WriteRaw(const std::wstring& name, RawSettingValue value) { values_[name] = std::move(value); }

    const std::map<std::wstring, Value>& Values() const { return values_; }

private:
    std::map<std::wstring, Value> values_;
};
