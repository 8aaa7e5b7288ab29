// QuorvantPortable.exe, beside Quorvant.exe in the portable zip: starts Quorvant.exe from the
// same folder with PORTABLE (timers and settings in Data.ini beside it) and passes its own
// arguments on. It does not wait. Like the foreground helper it has no runtime of its own.
#include "packaging/LauncherCommandLine.h"

#include <windows.h>

extern "C" void __stdcall PortableLauncherEntry() {
    static wchar_t program[32768];
    static wchar_t commandLine[32768];
    const DWORD n = GetModuleFileNameW(nullptr, program, 32768);
    bool started = false;
    if (n > 0 && n < 32768 && packaging::ReplaceFileName(program, 32768, L"Quorvant.exe") &&
        packaging::PortableCommandLine(program, GetCommandLineW(), commandLine, 32768)) {
        STARTUPINFOW si;
        SecureZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        SecureZeroMemory(&pi, sizeof(pi));
        started = CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
        if (started) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    if (!started) MessageBoxW(nullptr, L"Quorvant.exe could not be started.", L"Quorvant", MB_ICONERROR | MB_OK);
    ExitProcess(started ? 0 : 1);
}
