// Arbitrary bytes as Data.ini: loading never crashes, and what a save writes loads back to the
// same values and the same text.
#include "settings/IniSettings.h"

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

class MemoryFileStore : public IniFileStore {
public:
    std::map<std::wstring, std::string> files;
    bool Exists(const std::wstring& path) override { return files.count(path) != 0; }
    std::optional<std::string> Read(const std::wstring& path) override { return files.at(path); }
    bool Write(const std::wstring& path, std::string_view bytes) override {
        files[path] = std::string(bytes);
        return true;
    }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring path = L"Data.ini";
    MemoryFileStore store;
    store.files[path] = std::string(reinterpret_cast<const char*>(data), size);

    IniSettingsBackend loaded(path, store);
    auto values = loaded.Document().Values();
    Check(loaded.ValueCount() == values.size());
    for (const auto& [name, value] : values) {
        Check(loaded.ValueExists(name));
        Check(loaded.ReadString(name) == value);
        auto number = loaded.ReadInteger(name);
        Check(loaded.ReadBool(name) == (number ? std::optional<bool>(*number != 0) : std::nullopt));
    }

    // Save by writing one value again unchanged (or a new one into an empty section).
    if (values.empty()) {
        loaded.WriteString(L"Probe", L"1");
        values.emplace_back(L"Probe", L"1");
    } else {
        loaded.WriteString(values.front().first, values.front().second);
    }

    IniSettingsBackend reloaded(path, store);
    Check(reloaded.Document().Values() == values);
    Check(reloaded.Document().Text() == loaded.Document().Text());
    return 0;
}
