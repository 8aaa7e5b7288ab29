// What a delay-loaded call does when its DLL cannot be loaded (support/DelayImports.inc): instead
// of the runtime's exception, which nothing catches, the call returns the function's own failure
// value and its caller takes its error path.
#include <windows.h>
#include <delayimp.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstring>

namespace {

enum class Failure { Zero, NoDriver, Fail };

struct DelayImport {
    const char* function;
    Failure failure;
};

constexpr DelayImport kDelayImports[] = {
#define QUORVANT_DELAY_IMPORT(dll, function, failure) {#function, Failure::failure},
#include "support/DelayImports.inc"
#undef QUORVANT_DELAY_IMPORT
};

// Stand-ins for the functions. On x64 the caller owns the room of the arguments and every result
// comes back in RAX, so a function without parameters can stand in for any of them.
intptr_t ReturnZero() {
    return 0;
}
intptr_t ReturnNoDriver() {
    return MMSYSERR_NODRIVER;
}
intptr_t ReturnFail() {
    return E_FAIL;
}

FARPROC StandIn(Failure failure) {
    switch (failure) {
    case Failure::Zero:
        return reinterpret_cast<FARPROC>(&ReturnZero);
    case Failure::NoDriver:
        return reinterpret_cast<FARPROC>(&ReturnNoDriver);
    case Failure::Fail:
        return reinterpret_cast<FARPROC>(&ReturnFail);
    }
    return nullptr;
}

FARPROC WINAPI DelayImportFailure(unsigned reason, PDelayLoadInfo info) {
    if (reason == dliFailLoadLib) {
        // The program's own module, which exports none of the functions: each of them then comes
        // here as not found and gets its stand-in. Counted, as the runtime frees it in a race.
        HMODULE self = nullptr;
        GetModuleHandleExW(0, nullptr, &self);
        return reinterpret_cast<FARPROC>(self);
    }
    if (reason != dliFailGetProc || !info || !info->dlp.fImportByName) return nullptr;
    for (const DelayImport& entry : kDelayImports)
        if (std::strcmp(entry.function, info->dlp.szProcName) == 0) return StandIn(entry.failure);
    return nullptr; // not ours: the runtime's exception, as without the hook
}

} // namespace

// MinGW-w64's header declares the hook variable, MSVC's declares it const.
#ifdef _MSC_VER
extern "C" const PfnDliHook __pfnDliFailureHook2 = DelayImportFailure;
#else
extern "C" {
PfnDliHook __pfnDliFailureHook2 = DelayImportFailure;
}
#endif
