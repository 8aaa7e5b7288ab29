// One entry of the sound catalogue as the translation keeps it: the name a timer line stores and
// the name the user sees. The sound engine builds the list; translation only holds it.
#pragma once

#include <string>

struct TKxLangSoundName {
    std::wstring StoredName;
    std::wstring DisplayName;
};
