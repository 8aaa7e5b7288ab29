// Command-line switches: a word behind "-" or "/" as an argument of its own, letter case ignored.
#pragma once

#include <string>
#include <vector>

bool HasSwitch(const std::vector<std::wstring>& args, const std::wstring& name);

// The text after a switch in the raw command line (the ICS value): one separator character is
// skipped, then a double-quoted text or the text up to the first space.
std::wstring SwitchValue(const std::wstring& rawCommandLine, const std::wstring& name);

#ifdef _WIN32
// The arguments of this process (program name excluded) and its raw command line.
std::vector<std::wstring> ProcessArguments();
std::wstring ProcessCommandLine();
#endif
