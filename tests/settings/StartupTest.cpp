/*
 * Tests the rules by which a start of the program reads its switches, turns them into one request
 * and passes that to an instance already running. The switches give an InstanceRequest, MessageFor
 * gives its message number, and a receiver looks that number up with FindInstanceCommand, while
 * HasCommandMarkers tells marked messages from stray ones. An ICS value travels as copy data with
 * its own size rule instead. The last tests cover the name of the lock for one user and program
 * file, and the command line stored for starting at log-on.
 */
#include "settings/Startup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StartupSwitches, TakeEitherPrefixInAnyCaseAndTheIcsValue) {
    // The split arguments and the whole command line are passed side by side and must describe the
    // same start.
    StartupSwitches s = ReadStartupSwitches({L"/Portable", L"-close", L"ADDTIMER", L"-icsx", L"-ics", L"\"a b\""},
                                            L"Quorvant.exe /Portable -close ADDTIMER -icsx -ics \"a b\"");
    EXPECT_TRUE(s.portable);
    EXPECT_TRUE(s.close);
    EXPECT_FALSE(s.addTimer); // no prefix
    EXPECT_TRUE(s.ics);
    EXPECT_FALSE(s.uninstall || s.restart || s.start);
    // The value follows the first "/ics", else the first "-ics": here the "-icsx" comes first.
    EXPECT_EQ(s.icsValue, L"-ics");

    EXPECT_EQ(
        ReadStartupSwitches({L"/ICS", L"\"C:\\My Files\\a.ics\""}, L"q.exe /ICS \"C:\\My Files\\a.ics\"").icsValue,
        L"C:\\My Files\\a.ics");
    EXPECT_TRUE(ReadStartupSwitches({L"-restart"}, L"q -restart").icsValue.empty());
}

TEST(InstanceRequest, TheFirstSwitchOfTheTableDecides) {
    struct Case {
        StartupSwitches s;
        InstanceRequest request;
        unsigned message;
    };
    auto with = [](auto set) {
        StartupSwitches s;
        set(s);
        return s;
    };
    // The first six rows set two switches, and the expected request is that of the stronger one.
    // Together they give the order addAlarm, addTimer, start, stop, reset, ics, with close tested
    // ahead of addTimer. The last row sets three switches that ask nothing of a running instance,
    // so Show remains.
    Case cases[] = {
        {with([](auto& s) { s.close = s.addTimer = true; }), InstanceRequest::Exit, 0x592},
        {with([](auto& s) { s.addAlarm = s.addTimer = true; }), InstanceRequest::AddAlarm, 0x5F4},
        {with([](auto& s) { s.addTimer = s.start = true; }), InstanceRequest::AddTimer, 0x5F5},
        {with([](auto& s) { s.start = s.stop = true; }), InstanceRequest::Start, 0x569},
        {with([](auto& s) { s.stop = s.reset = true; }), InstanceRequest::Stop, 0x568},
        {with([](auto& s) { s.reset = s.ics = true; }), InstanceRequest::Reset, 0x56A},
        {with([](auto& s) { s.ics = true; }), InstanceRequest::Ics, 0},
        {with([](auto& s) { s.portable = s.restart = s.uninstall = true; }), InstanceRequest::Show, 0x591},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestFor(c.s), c.request);
        EXPECT_EQ(MessageFor(c.request), c.message);
    }
}

TEST(InstanceCommands, EveryRequestAStartSendsIsKnownToTheReceiver) {
    // A request the running instance did not know would be dispatched to its window as a stray message.
    for (InstanceRequest r : {InstanceRequest::Exit, InstanceRequest::AddAlarm, InstanceRequest::AddTimer,
                              InstanceRequest::Start, InstanceRequest::Stop, InstanceRequest::Reset,
                              InstanceRequest::Show}) {
        const InstanceCommand* command = FindInstanceCommand(MessageFor(r));
        ASSERT_NE(command, nullptr) << static_cast<int>(r);
        // AddAlarm, Start, Stop and Reset are known to the receiver yet map to None; a null result
        // would mean unknown instead.
        InstanceAction expected = r == InstanceRequest::Exit       ? InstanceAction::Exit
                                  : r == InstanceRequest::Show     ? InstanceAction::Show
                                  : r == InstanceRequest::AddTimer ? InstanceAction::AddTimer
                                                                   : InstanceAction::None;
        EXPECT_EQ(command->action, expected) << static_cast<int>(r);
    }
    EXPECT_EQ(FindInstanceCommand(0x400), nullptr);
    EXPECT_EQ(FindInstanceCommand(0), nullptr); // the ICS request is copy data, not a command message
}

TEST(CommandMarkers, BothMustMatch) {
    EXPECT_TRUE(HasCommandMarkers(kCommandMarkerW, kCommandMarkerL));
    EXPECT_FALSE(HasCommandMarkers(kCommandMarkerW, 0));
    EXPECT_FALSE(HasCommandMarkers(0, kCommandMarkerL));
    EXPECT_FALSE(HasCommandMarkers(kCommandMarkerL, kCommandMarkerW));
    // The low 32 bits equal the marker and bit 32 is set too, so a comparison cut to 32 bits would
    // wrongly match.
    EXPECT_FALSE(HasCommandMarkers(kCommandMarkerW | (uint64_t{1} << 32), kCommandMarkerL));
}

TEST(IcsCopyData, RoundTripsAndRefusesWhatIsNotOurs) {
    std::wstring value = L"C:\\Zeit\\\u00e4.ics";
    std::vector<uint16_t> text = IcsCopyDataText(value);
    ASSERT_EQ(text.size(), value.size() + 1);
    size_t size = IcsCopyDataSize(text);
    // The 13 characters give 14 units, or 28 bytes with the terminator, but the size is 2 * 13 + 1
    // = 27: it counts one byte of the terminator.
    EXPECT_EQ(size, 2 * value.size() + 1);
    EXPECT_EQ(ReadIcsCopyData(kIcsCopyDataId, size, text.data()), value);
    // A size of 1 means n = 0: an empty value that was accepted, unlike the refusals below, which
    // hold no value.
    EXPECT_EQ(ReadIcsCopyData(kIcsCopyDataId, 1, IcsCopyDataText(L"").data()), L"");

    EXPECT_FALSE(ReadIcsCopyData(7946, size, text.data()));
    EXPECT_FALSE(ReadIcsCopyData(kIcsCopyDataId, size + 1, text.data())); // even: not 2n + 1
    // 27 - 2 = 25 is odd and fits the 2n + 1 form, but byte 24 belongs to the final "s".
    EXPECT_FALSE(ReadIcsCopyData(kIcsCopyDataId, size - 2, text.data())); // the last byte is no terminator
    EXPECT_FALSE(ReadIcsCopyData(kIcsCopyDataId, 0, text.data()));
    EXPECT_FALSE(ReadIcsCopyData(kIcsCopyDataId, size, nullptr));
    std::vector<uint16_t> early = text;
    // Unit 2 is the first backslash, so the text would end after "C:" although the size promises
    // 13 characters.
    early[2] = 0; // ends before the size says
    EXPECT_FALSE(ReadIcsCopyData(kIcsCopyDataId, size, early.data()));
}

TEST(InstanceLock, OneNamePerUserAndExactProgramFile) {
    const std::wstring sid = L"S-1-5-21-1004336348-1177238915-682003330-1001";
    const std::wstring exe = L"C:\\Program Files\\Quorvant\\Quorvant.exe";
    const std::wstring name = InstanceLockName(sid, exe);
    EXPECT_EQ(name, InstanceLockName(sid, exe)); // every start of that file computes the same
    EXPECT_EQ(name.rfind(L"Local\\", 0), 0u);
    // Below the prefix no namespace separator, and short enough for an object name with any path.
    EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
    // A path of 4000 characters gives a name of the same length, so the path cannot appear in it
    // as plain text.
    EXPECT_EQ(InstanceLockName(sid, std::wstring(4000, L'a')).size(), name.size());
    EXPECT_LT(name.size(), 260u);
    // The search for a running instance compares program files exactly: so does the lock.
    for (const wchar_t* other : {L"C:\\Program Files\\Quorvant\\quorvant.exe",
                                      L"D:\\Tools\\Quorvant\\Quorvant.exe", L"C:\\Program Files\\Quorvant\\Quorvant.ex"})
        EXPECT_NE(InstanceLockName(sid, other), name) << std::string(other, other + wcslen(other));
    EXPECT_NE(InstanceLockName(L"S-1-5-21-1004336348-1177238915-682003330-1002", exe), name);
    EXPECT_EQ(InstanceLockName(L"a\\b", exe).find(L'\\', 6), std::wstring::npos);
}

TEST(Autostart, RunValueDataIsTheQuotedPathAndTheAutorunArgument) {
    const std::wstring exe = L"C:\\Program Files\\Quorvant\\Quorvant.exe";
    EXPECT_EQ(AutostartData(exe), L"\"C:\\Program Files\\Quorvant\\Quorvant.exe\" -autorun");
    EXPECT_TRUE(IsAutostartData(AutostartData(exe), exe));
    EXPECT_TRUE(IsAutostartData(exe + L" -autorun", exe)); // written by an earlier version
    EXPECT_FALSE(IsAutostartData(L"\"D:\\Other\\Quorvant.exe\" -autorun", exe));
    // A trailing space is enough to fail: the whole text is compared.
    EXPECT_FALSE(IsAutostartData(AutostartData(exe) + L" ", exe));
}

TEST(Autostart, APortableCopyStartsAtLogOnInPortableMode) {
    const std::wstring exe = L"E:\\Tools\\Quorvant\\Quorvant.exe";
    EXPECT_EQ(AutostartData(exe, true), L"\"E:\\Tools\\Quorvant\\Quorvant.exe\" -autorun -portable");
    EXPECT_TRUE(IsAutostartData(AutostartData(exe, true), exe, true));
    // The entry of a registry-mode start is not this copy's: it would open the other list.
    EXPECT_FALSE(IsAutostartData(AutostartData(exe), exe, true));
    // The unquoted form counts for a registry-mode copy but not for a portable one.
    EXPECT_FALSE(IsAutostartData(exe + L" -autorun", exe, true));
    EXPECT_FALSE(IsAutostartData(AutostartData(exe, true), exe, false));
}

} // namespace
