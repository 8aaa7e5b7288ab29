// The one safe way to read and write a single setting outside the stores themselves: no store, a
// missing value and a damaged one (a registry value of another type) all read as the default, so a
// damaged setting can never stop the program; a refused write goes to the application's exception
// handler.
#pragma once

#include "settings/AppIni.h"

#include <cstdint>
#include <string>

bool ReadBoolSetting(const std::wstring& name, bool fallback, TAppIni* store = Settings);
int32_t ReadIntegerSetting(const std::wstring& name, int32_t fallback, TAppIni* store = Settings);
std::wstring ReadStringSetting(const std::wstring& name, const std::wstring& fallback, TAppIni* store = Settings);
// A damaged list reads as empty.
std::vector<std::wstring> ReadListSetting(const std::wstring& name, TAppIni* store = Settings);

void WriteBoolSetting(const std::wstring& name, bool value, TAppIni* store = Settings);
