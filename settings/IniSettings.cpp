/*
 * Serves settings from an INI document in memory and writes the whole document back to disk after
 * a change. The constructor decodes the file into doc_; reads then look only there, and each write
 * method changes doc_ first and calls Save after. WriteTogether raises together_, which makes Save
 * just note pending_, so a batch ends in one write. Deleting a value, lending a list and taking it
 * back touch doc_ alone and do not call Save.
 */
#include "settings/IniSettings.h"

#include "support/AppError.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

bool DiskIniFileStore::Exists(const std::wstring& path) {
    return FileExists(path);
}
std::optional<std::string> DiskIniFileStore::Read(const std::wstring& path) {
    return ReadFileBytes(path);
}
bool DiskIniFileStore::Write(const std::wstring& path, std::string_view bytes) {
    return WriteFileAtomic(path, bytes);
}
void DiskIniFileStore::RemoveStaleTemporaries(const std::wstring& path) {
    RemoveStaleAtomicTemporaries(path);
}

IniSettingsBackend::IniSettingsBackend(std::wstring fileName, IniFileStore& files)
    : fileName_(std::move(fileName)), files_(files) {
    files_.RemoveStaleTemporaries(fileName_);
    if (!files_.Exists(fileName_)) return;
    auto bytes = files_.Read(fileName_);
    if (!bytes) throw AppError(L" The settings file \"" + fileName_ + L"\" cannot be read.");
    // A file saved as UTF-8 without a mark by an editor would turn into mojibake read as ANSI.
    DecodedText decoded = DecodeText(*bytes, Unmarked::Utf8WhenValid);
    // The conversion is best effort: when the file cannot be replaced now, every later write tries
    // again with UTF-8 and reports its failure, so nothing is gained by refusing the file here.
    if (decoded.encoding != TextEncoding::Utf8) files_.Write(fileName_, EncodeUtf8WithBom(decoded.text));
    doc_ = IniDocument::Parse(decoded.text);
}

std::optional<bool> IniSettingsBackend::ReadBool(const std::wstring& name) {
    auto value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<int32_t> IniSettingsBackend::ReadInteger(const std::wstring& name) {
    auto text = doc_.Find(name);
    if (!text) return std::nullopt;
    return TryStrToInt(*text);
}

std::optional<std::wstring> IniSettingsBackend::ReadString(const std::wstring& name) {
    auto text = doc_.Find(name);
    if (!text) return std::nullopt;
    // Copied, as the view from Find ends with the next change of doc_.
    return std::wstring(*text);
}

void IniSettingsBackend::WriteBool(const std::wstring& name, bool value) {
    doc_.Set(name, value ? L"1" : L"0");
    Save();
}

void IniSettingsBackend::WriteInteger(const std::wstring& name, int32_t value) {
    doc_.Set(name, std::to_wstring(value));
    Save();
}

void IniSettingsBackend::WriteString(const std::wstring& name, const std::wstring& value) {
    doc_.Set(name, value);
    Save();
}

void IniSettingsBackend::DeleteValue(const std::wstring& name) {
    doc_.Erase(name);
}
bool IniSettingsBackend::ValueExists(const std::wstring& name) {
    return doc_.Find(name).has_value();
}
size_t IniSettingsBackend::ValueCount() {
    return doc_.Count();
}

bool IniSettingsBackend::LendList(const std::wstring& name, std::shared_ptr<const std::vector<std::wstring>> items) {
    // The items are named by list and position: for the name ExceptMessage they stand for
    // ExceptMessageList0, ExceptMessageList1 and so on.
    return doc_.Lend(name + L"List", std::move(items));
}
void IniSettingsBackend::TakeBackList() {
    doc_.TakeBack();
}

void IniSettingsBackend::WriteTogether(const std::function<void()>& writes) {
    struct Depth {
        int& n;
        explicit Depth(int& depth) : n(depth) { ++n; }
        ~Depth() { --n; }
    };
    {
        // The destructor lowers the depth, so an exception from writes cannot leave together_
        // raised and hold back every later save.
        Depth depth(together_);
        writes();
    }
    // In a nested call together_ is still above 0 here, which leaves the saving to the outermost
    // call. When writes throws, this line is not reached and pending_ stays set: the changes made
    // so far are in doc_ and go out with the next save.
    if (together_ == 0 && pending_) Save();
}

void IniSettingsBackend::Save() {
    if (together_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (files_.Write(fileName_, EncodeUtf8WithBom(doc_.Text()))) return;
    std::wstring text = L"The settings file \"" + fileName_ + L"\" cannot be written. Changes are not being saved.";
    if (failureShown_) throw AppError(text); // still an error for the caller, but no second box
    failureShown_ = true;
    throw AppError(L" " + text);
}
