// The portable back end: section "Main" of an INI file, kept in memory and written whole, atomically,
// after every change.
#pragma once

#include "settings/AppIni.h"
#include "settings/IniDocument.h"

#include <functional>

// The disk: FileExists, ReadFileBytes and WriteFileAtomic.
class DiskIniFileStore : public IniFileStore {
public:
    bool Exists(const std::wstring& path) override;
    std::optional<std::string> Read(const std::wstring& path) override;
    bool Write(const std::wstring& path, std::string_view bytes) override;
    void RemoveStaleTemporaries(const std::wstring& path) override;
};

class IniSettingsBackend : public SettingsBackend {
public:
    // Loads the file when it exists, its encoding taken from a byte-order mark (none: UTF-8 when the
    // bytes are valid UTF-8 beyond ASCII, else the ANSI code page); a file not in UTF-8 is written
    // back once as UTF-8 with a byte-order mark. Throws
    // AppError when the file exists but cannot be read. Temporary files that ended processes left
    // beside it are removed first.
    IniSettingsBackend(std::wstring fileName, IniFileStore& files);

    // Booleans and integers that are not a number read as absent; any integer but 0 is true.
    std::optional<bool> ReadBool(const std::wstring& name) override;
    std::optional<int32_t> ReadInteger(const std::wstring& name) override;
    std::optional<std::wstring> ReadString(const std::wstring& name) override;
    // Each write saves the file; AppError when it cannot be saved (the value stays in memory). Only
    // the first failure of a run is meant for the user: the later ones would repeat the same box.
    void WriteBool(const std::wstring& name, bool value) override;
    void WriteInteger(const std::wstring& name, int32_t value) override;
    void WriteString(const std::wstring& name, const std::wstring& value) override;
    void DeleteValue(const std::wstring& name) override; // memory only, saved by the next write
    bool ValueExists(const std::wstring& name) override;
    size_t ValueCount() override;
    bool LendList(const std::wstring& name, std::shared_ptr<const std::vector<std::wstring>> items) override;
    void TakeBackList() override;

    // Runs writes with the file saved once at the end, when writes returns normally.
    void WriteTogether(const std::function<void()>& writes);

    const IniDocument& Document() const { return doc_; }

private:
    void Save();

    std::wstring fileName_;
    IniFileStore& files_;
    IniDocument doc_;
    int together_ = 0;
    bool pending_ = false;
    bool failureShown_ = false;
};
