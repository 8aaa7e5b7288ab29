// Delay-loaded calls whose DLL cannot be loaded: this program's import library names a DLL that no
// system has ("quorvant_absent.dll") for functions of the program's delay-load list, so each call
// below goes through the runtime's helper and the program's failure hook.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <oleacc.h>

#include <functional>
#include <string>

namespace {

struct Case {
    std::string function;
    std::function<intptr_t()> call;
    intptr_t failure;
};

TEST(DelayImports, CallsOfAnAbsentDllReturnTheirFunctionsFailureValues) {
    const Case cases[] = {
        {"GetOpenFileNameW",
         [] {
             OPENFILENAMEW ofn{};
             ofn.lStructSize = sizeof ofn;
             return static_cast<intptr_t>(GetOpenFileNameW(&ofn));
         },
         FALSE},
        {"waveOutGetNumDevs", [] { return static_cast<intptr_t>(waveOutGetNumDevs()); }, 0},
        {"waveOutOpen",
         [] {
             HWAVEOUT out = nullptr;
             WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
             return static_cast<intptr_t>(waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL));
         },
         MMSYSERR_NODRIVER},
        {"CreateStdAccessibleObject",
         [] {
             void* object = nullptr;
             return static_cast<intptr_t>(
                 CreateStdAccessibleObject(GetDesktopWindow(), OBJID_CLIENT, IID_IAccessible, &object));
         },
         E_FAIL},
    };
    // Twice: the second call goes straight to the stand-in the first one left in the import table.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) EXPECT_EQ(c.call(), c.failure) << c.function << ", call " << round + 1;
    EXPECT_EQ(GetModuleHandleW(L"quorvant_absent.dll"), nullptr);
}

} // namespace
