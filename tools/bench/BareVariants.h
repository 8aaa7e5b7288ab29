// What the benchmark driver and the bare program's variants share: the key the driver seeds for the
// registry variant, laid out as the program's own list (NAME0, NAME1, ... and NAMECount).
#pragma once

inline constexpr wchar_t kBareListKeyPath[] = L"SOFTWARE\\QuorvantBench\\BareList";
inline constexpr wchar_t kBareListName[] = L"AlarmsList";
