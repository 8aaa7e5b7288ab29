// The catalogue of built-in sounds: stored names (what a timer line keeps) and display names.
#pragma once

#include <string>
#include <vector>

struct TKxLangSoundName {
    std::wstring StoredName;
    std::wstring DisplayName;
};
