// The one safe way to read and write a single setting outside the stores themselves: no store, a
// missing value and a damaged one (a registry value of another type) all read as the default, so a
// damaged setting can never stop the program; a refused write goes to the application's exception
// handler.
#pragma once

#include "settings/AppIni.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

bool ReadBoolSetting(const std::wstring& name, bool fallback, TAppIni* store = Settings);
int32_t ReadIntegerSetting(const std::wstring& name, int32_t fallback, TAppIni* store = Settings);
std::wstring ReadStringSetting(const std::wstring& name, const std::wstring& fallback, TAppIni* store = Settings);
// nullopt when the list is damaged: a caller that would write it back must not, or it would lose
// what it could not read. No store reads as an empty list.
std::optional<std::vector<std::wstring>> ReadListSetting(const std::wstring& name, TAppIni* store = Settings);

void WriteBoolSetting(const std::wstring& name, bool value, TAppIni* store = Settings);
void WriteIntegerSetting(const std::wstring& name, int32_t value, TAppIni* store = Settings);
void WriteStringSetting(const std::wstring& name, const std::wstring& value, TAppIni* store = Settings);
