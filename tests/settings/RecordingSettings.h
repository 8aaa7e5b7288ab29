// A registry stand-in that records every write and deletion, and refuses writes on request.
#pragma once

#include "settings/MemorySettings.h"
#include "support/AppError.h"

#include <set>
#include <string>
#include <vector>

class RecordingSettingsBackend : public MemorySettingsBackend {
public:
    std::vector<std::wstring> log;  // "write N" and "delete N", in order
    std::set<std::wstring> refused; // names whose writes fail

    void WriteBool(const std::wstring& name, bool value) override {
        Record(L"write ", name);
        MemorySettingsBackend::WriteBool(name, value);
    }
    void WriteInteger(const std::wstring& name, int32_t value) override {
        Record(L"write ", name);
        MemorySettingsBackend::WriteInteger(name, value);
    }
    void WriteString(const std::wstring& name, const std::wstring& value) override {
        Record(L"write ", name);
        MemorySettingsBackend::WriteString(name, value);
    }
    void DeleteValue(const std::wstring& name) override {
        if (ValueExists(name)) log.push_back(L"delete " + name);
        MemorySettingsBackend::DeleteValue(name);
    }

private:
    void Record(const wchar_t* what, const std::wstring& name) {
        if (refused.count(name)) throw AppError(L" Cannot write \"" + name + L"\" in the registry.");
        log.push_back(what + name);
    }
};
