#include "settings/Startup.h"

#include "support/CommandLine.h"

#include <cstring>

namespace {

StartupSwitches g_switches;
bool g_closeRequested = false;

// No ICS value is anywhere near this long; a longer message is not ours.
constexpr size_t kMaxIcsUnits = 32768;

} // namespace

StartupSwitches ReadStartupSwitches(const std::vector<std::wstring>& args, const std::wstring& rawCommandLine) {
    StartupSwitches s;
    s.portable = HasSwitch(args, L"PORTABLE");
    s.close = HasSwitch(args, L"CLOSE");
    s.addAlarm = HasSwitch(args, L"ADDALARM");
    s.addTimer = HasSwitch(args, L"ADDTIMER");
    s.start = HasSwitch(args, L"START");
    s.stop = HasSwitch(args, L"STOP");
    s.reset = HasSwitch(args, L"RESET");
    s.ics = HasSwitch(args, L"ICS");
    s.uninstall = HasSwitch(args, L"UNINSTALL");
    s.restart = HasSwitch(args, L"RESTART");
    if (s.ics) s.icsValue = SwitchValue(rawCommandLine, L"ICS");
    return s;
}

const StartupSwitches& Switches() {
    return g_switches;
}
void SetSwitches(const StartupSwitches& switches) {
    g_switches = switches;
}
bool CloseRequested() {
    return g_closeRequested;
}
void SetCloseRequested(bool on) {
    g_closeRequested = on;
}

const InstanceCommand* FindInstanceCommand(unsigned message) {
    for (const InstanceCommand& command : kInstanceCommands)
        if (command.message == message) return &command;
    return nullptr;
}

bool HasCommandMarkers(uint64_t wParam, int64_t lParam) {
    // Both markers lie below 0x80000000, so they arrive unchanged from 32-bit and 64-bit senders.
    return wParam == kCommandMarkerW && lParam == kCommandMarkerL;
}

InstanceRequest RequestFor(const StartupSwitches& s) {
    if (s.close) return InstanceRequest::Exit;
    if (s.addAlarm) return InstanceRequest::AddAlarm;
    if (s.addTimer) return InstanceRequest::AddTimer;
    if (s.start) return InstanceRequest::Start;
    if (s.stop) return InstanceRequest::Stop;
    if (s.reset) return InstanceRequest::Reset;
    if (s.ics) return InstanceRequest::Ics;
    return InstanceRequest::Show;
}

unsigned MessageFor(InstanceRequest request) {
    switch (request) {
    case InstanceRequest::Exit:
        return InstanceMessage::Exit;
    case InstanceRequest::AddAlarm:
        return InstanceMessage::AddAlarm;
    case InstanceRequest::AddTimer:
        return InstanceMessage::AddTimer;
    case InstanceRequest::Start:
        return InstanceMessage::Start;
    case InstanceRequest::Stop:
        return InstanceMessage::Stop;
    case InstanceRequest::Reset:
        return InstanceMessage::Reset;
    case InstanceRequest::Ics:
        return 0;
    case InstanceRequest::Show:
        return InstanceMessage::Show;
    }
    return InstanceMessage::Show;
}

std::vector<uint16_t> IcsCopyDataText(const std::wstring& value) {
    std::vector<uint16_t> units;
    for (wchar_t wc : value) {
        auto c = static_cast<uint32_t>(wc);
        if (c > 0xFFFF) { // only where wchar_t holds whole code points
            c -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(c));
        }
    }
    units.push_back(0);
    return units;
}

size_t IcsCopyDataSize(const std::vector<uint16_t>& text) {
    // Two bytes per code unit of the value, plus one: the terminator's first byte.
    return text.empty() ? 1 : 2 * (text.size() - 1) + 1;
}

std::optional<std::wstring> ReadIcsCopyData(uint64_t id, size_t size, const void* data) {
    // Only size bytes are copied into this process: the last one must be the terminator's first
    // byte, and nothing may be read past it.
    if (id != kIcsCopyDataId || data == nullptr || size % 2 != 1) return std::nullopt;
    size_t units = (size - 1) / 2;
    if (units > kMaxIcsUnits) return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes[size - 1] != 0) return std::nullopt;
    std::wstring value;
    value.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint16_t u;
        std::memcpy(&u, bytes + 2 * i, 2);
        if (u == 0) return std::nullopt; // the text ends before the size says it does
        if constexpr (sizeof(wchar_t) == 4) {
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
                uint16_t low;
                std::memcpy(&low, bytes + 2 * (i + 1), 2);
                if (low >= 0xDC00 && low < 0xE000) {
                    value.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                    ++i;
                    continue;
                }
            }
        }
        value.push_back(static_cast<wchar_t>(u));
    }
    return value;
}

std::wstring InstanceLockName(const std::wstring& userSid, const std::wstring& programFile) {
    // A path may be longer than an object name may be: the name carries a hash of it (FNV-1a over
    // the UTF-16 code units, the same on every build of the program).
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint16_t unit : IcsCopyDataText(programFile)) {
        hash = (hash ^ (unit & 0xFF)) * 0x100000001B3ull;
        hash = (hash ^ (unit >> 8)) * 0x100000001B3ull;
    }
    std::wstring name = L"Local\\Quorvant-Instance-";
    for (wchar_t c : userSid) name += c == L'\\' ? L'_' : c; // a backslash would name a namespace
    name += L'-';
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
    return name;
}

std::wstring AutostartData(const std::wstring& programFile, bool portable) {
    // Quoted: Windows splits an unquoted path at its first blank and would start, say,
    // "C:\Program.exe" if someone put one there. A portable copy started at log-on must read its
    // own Data.ini, not the registry's list.
    return L"\"" + programFile + L"\" -autorun" + (portable ? L" -portable" : L"");
}

bool IsAutostartData(const std::wstring& data, const std::wstring& programFile, bool portable) {
    // Entries written unquoted by earlier versions still count as on.
    return data == AutostartData(programFile, portable) || (!portable && data == programFile + L" -autorun");
}
