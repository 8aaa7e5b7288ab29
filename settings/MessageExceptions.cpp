/*
 * Holds the list of keys in memory, searches it from the front, and writes it out whole when a key
 * is added.
 */
#include "settings/MessageExceptions.h"

#include "settings/SettingsRead.h"
#include "support/KxLib.h"

namespace {
constexpr const wchar_t* kSetting = L"ExceptMessage";
}

MessageExceptions::MessageExceptions(TAppIni* store) : store_(store), keys_(ReadListSetting(kSetting, store)) {}

bool MessageExceptions::Contains(const std::wstring& key) const {
    if (!keys_) return false;
    for (const auto& item : *keys_)
        if (SameText(item, key)) return true;
    return false;
}

void MessageExceptions::Remember(const std::wstring& key) {
    if (!keys_) return;
    try {
        // Added before the write, so the key counts for this object even when the write fails.
        keys_->push_back(key);
        if (store_) store_->WriteList(kSetting, *keys_);
    } catch (...) {
    }
}
