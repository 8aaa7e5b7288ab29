/*
 * Finds switches in two ways: as whole arguments, or as text in the raw command line when a value
 * follows.
 */
#include "support/CommandLine.h"

#include "support/KxLib.h"

bool HasSwitch(const std::vector<std::wstring>& args, const std::wstring& name) {
    // The length test comes first, so arg[0] is never read from an empty argument.
    for (const auto& arg : args)
        if (arg.size() == name.size() + 1 && (arg[0] == L'-' || arg[0] == L'/') && SameText(arg.substr(1), name))
            return true;
    return false;
}

std::wstring SwitchValue(const std::wstring& rawCommandLine, const std::wstring& name) {
    std::wstring lower = LowerCase(rawCommandLine), key = LowerCase(name);
    size_t pos = lower.find(L"/" + key);
    if (pos == std::wstring::npos) pos = lower.find(L"-" + key);
    if (pos == std::wstring::npos) return {};
    // For "/ICS x" pos is 0 and start is 5, the "x". Positions from the lowered copy are used on
    // the raw text, so both must have equal length.
    size_t start = pos + 1 + key.size() + 1;
    std::wstring rest = start < rawCommandLine.size() ? Trim(rawCommandLine.substr(start)) : std::wstring();
    if (!rest.empty() && rest[0] == L'"') {
        size_t close = rest.find(L'"', 1);
        return close == std::wstring::npos ? std::wstring() : rest.substr(1, close - 1);
    }
    return rest.substr(0, rest.find(L' '));
}
