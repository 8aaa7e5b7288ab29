// The message boxes the user asked not to see again ("ExceptMessage"), by key, ignoring letter case.
#pragma once

#include "settings/AppIni.h"

#include <optional>
#include <string>
#include <vector>

class MessageExceptions {
public:
    // Reads the list once. A damaged list hides nothing and is never written over.
    explicit MessageExceptions(TAppIni* store = Settings);
    bool Contains(const std::wstring& key) const;
    // Adds the key and writes the list; a failure is swallowed, as remembering is a convenience.
    void Remember(const std::wstring& key);

private:
    TAppIni* store_;
    std::optional<std::vector<std::wstring>> keys_;
};
