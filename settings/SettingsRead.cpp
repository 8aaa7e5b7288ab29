/*
 * Puts a guard between callers and the store, so that an exception from a read or write is dealt
 * with here. Reads share Guarded, which logs the failure and returns the fallback; each write
 * passes its exception to HandleCurrentException instead.
 */
#include "settings/SettingsRead.h"

#include "support/AppError.h"
#include "support/KxLib.h"

namespace {

// T comes from the fallback argument, and the result of read is converted to it.
template <typename T, typename Read> T Guarded(TAppIni* store, const std::wstring& name, T fallback, Read read) {
    if (!store) return fallback;
    try {
        return read(*store);
    } catch (...) {
        WriteLog(L"Setting " + name + L" is damaged: its default is used");
        return fallback;
    }
}

} // namespace

bool ReadBoolSetting(const std::wstring& name, bool fallback, TAppIni* store) {
    return Guarded(store, name, fallback, [&](TAppIni& s) { return s.ReadBool(name, fallback); });
}

int32_t ReadIntegerSetting(const std::wstring& name, int32_t fallback, TAppIni* store) {
    return Guarded(store, name, fallback, [&](TAppIni& s) { return s.ReadInteger(name, fallback); });
}

std::wstring ReadStringSetting(const std::wstring& name, const std::wstring& fallback, TAppIni* store) {
    return Guarded(store, name, fallback, [&](TAppIni& s) { return s.ReadString(name, fallback); });
}

std::optional<std::vector<std::wstring>> ReadListSetting(const std::wstring& name, TAppIni* store) {
    // Answered before Guarded, whose fallback below is nullopt: a missing store would otherwise
    // look like a damaged list.
    if (!store) return std::vector<std::wstring>();
    return Guarded(store, name, std::optional<std::vector<std::wstring>>(),
                   [&](TAppIni& s) { return std::optional(s.ReadList(name)); });
}

void WriteBoolSetting(const std::wstring& name, bool value, TAppIni* store) {
    if (!store) return;
    try {
        store->WriteBool(name, value);
    } catch (...) {
        // Must be called inside the catch block, while the exception is still the current one. The
        // function returns void, so the caller gets no result that tells whether the value was
        // stored.
        HandleCurrentException();
    }
}

void WriteIntegerSetting(const std::wstring& name, int32_t value, TAppIni* store) {
    if (!store) return;
    try {
        store->WriteInteger(name, value);
    } catch (...) {
        HandleCurrentException();
    }
}

void WriteStringSetting(const std::wstring& name, const std::wstring& value, TAppIni* store) {
    if (!store) return;
    try {
        store->WriteString(name, value);
    } catch (...) {
        HandleCurrentException();
    }
}
