// Start-up decisions: the command-line switches, the one request a start hands to a running
// instance, the markers and the copy-data format of those requests, and the autostart entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StartupSwitches {
    bool portable = false, close = false, addAlarm = false, addTimer = false, start = false, stop = false,
         reset = false, ics = false, uninstall = false, restart = false;
    std::wstring icsValue; // the text after ICS when it is given
};
// args: the arguments without the program name; rawCommandLine: the whole command line.
StartupSwitches ReadStartupSwitches(const std::vector<std::wstring>& args, const std::wstring& rawCommandLine);

// The process-wide switches, read once by the initialisation.
const StartupSwitches& Switches();
void SetSwitches(const StartupSwitches& switches);
// Starts as CLOSE; set too when this instance finds that it is the duplicate.
bool CloseRequested();
void SetCloseRequested(bool on);

// Command messages between instances.
namespace InstanceMessage {
inline constexpr unsigned Reserved = 0x590, Show = 0x591, Exit = 0x592, AddAlarm = 0x5F4, AddTimer = 0x5F5,
                          Start = 0x569, Stop = 0x568, Reset = 0x56A;
}
// What a running instance does with each command message, what sends it, and whether it passes
// the per-process message filter (the others stay filtered, as the copy-data message does).
enum class InstanceAction { None, Show, Exit, AddTimer };
enum class InstanceRequest { Exit, AddAlarm, AddTimer, Start, Stop, Reset, Ics, Show };
struct InstanceCommand {
    unsigned message;
    InstanceAction action;
    bool passesFilter;
};
inline constexpr InstanceCommand kInstanceCommands[] = {
    {InstanceMessage::Reserved, InstanceAction::None, true},  {InstanceMessage::Show, InstanceAction::Show, true},
    {InstanceMessage::Exit, InstanceAction::Exit, true},      {InstanceMessage::AddAlarm, InstanceAction::None, false},
    {InstanceMessage::AddTimer, InstanceAction::AddTimer, false}, {InstanceMessage::Start, InstanceAction::None, false},
    {InstanceMessage::Stop, InstanceAction::None, false},     {InstanceMessage::Reset, InstanceAction::None, false},
};
// The row of a command message; null for any other message.
const InstanceCommand* FindInstanceCommand(unsigned message);

// Every posted command message carries both: one in wParam, the other in lParam.
inline constexpr uint32_t kCommandMarkerW = 0x51764E7Au, kCommandMarkerL = 0x0A7C3D19u;
bool HasCommandMarkers(uint64_t wParam, int64_t lParam);

// The request of this start: the first switch of CLOSE, ADDALARM, ADDTIMER, START, STOP, RESET,
// ICS that is given, else Show.
InstanceRequest RequestFor(const StartupSwitches& switches);
unsigned MessageFor(InstanceRequest request); // 0 for Ics (a copy-data message)

// The ICS copy-data message: identifier 7945, size 2 x UTF-16 code units + 1 bytes, the UTF-16
// text with its terminating zero.
inline constexpr uint64_t kIcsCopyDataId = 7945;
std::vector<uint16_t> IcsCopyDataText(const std::wstring& value); // the code units and the zero
size_t IcsCopyDataSize(const std::vector<uint16_t>& text);        // from IcsCopyDataText
// The value a received message carries; nullopt when its identifier or size is wrong, or the
// text is not ended where the size says.
std::optional<std::wstring> ReadIcsCopyData(uint64_t id, size_t size, const void* data);

// Whether the program starts with Windows, and the user's switch of it (the tray's "Autostart").
class AutostartSwitch {
public:
    virtual ~AutostartSwitch() = default;
    // The state now: another start or the user may have changed it meanwhile.
    virtual bool Enabled() = 0;
    virtual void Toggle() = 0;
};

// The Run value's name and data.
inline constexpr wchar_t kAutostartValueName[] = L"Orvane";
inline constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// "\"<path>\" -autorun", with " -portable" behind it for a portable copy.
std::wstring AutostartData(const std::wstring& programFile, bool portable = false);
// Also the unquoted form of earlier versions (never for a portable copy).
bool IsAutostartData(const std::wstring& data, const std::wstring& programFile, bool portable = false);

// The lock one instance holds for its whole life, in the session's Local namespace: per user (the
// text of the user's security identifier) and per program file, compared exactly as the search for a
// running instance compares it, so a copy in another folder (and its Data.ini) keeps a lock of its own.
std::wstring InstanceLockName(const std::wstring& userSid, const std::wstring& programFile);

// The duplicate check of tmrAnotherFirstForm: about 2 and 7 seconds after start-up.
inline constexpr unsigned kFirstDuplicateCheckMs = 2000, kSecondDuplicateCheckMs = 5000;
