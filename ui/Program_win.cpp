// Program entry of Quorvant.exe: the initialisation, the single running instance, the main window
// with its start-up sequence, the message loop, and the end.
#include "alarm/SoundEngine_win.h"
#include "core/LocaleFormats.h"
#include "framework/Application_win.h"
#include "framework/Form_win.h"
#include "settings/Startup_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/CommandLine.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "ui/KxMessage.h"
#include "ui/QuorvantProgram_win.h"

#include <windows.h>
#include <objbase.h>

namespace {

int RunProgram() {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    fw::App().Init();
    // Waits that keep the program responsive pump through the framework (hook, dialog keys).
    SetMessageProcessor([] { fw::App().ProcessMessages(); });
    SetThreadLocale(GetUserDefaultLCID());
    RefreshLocaleFormats();
    fw::App().SetTitle(L"Quorvant");
    InstallApplicationExceptionHandler();
    WriteLog(L"Start: " + ProcessCommandLine());

    if (Switches().uninstall) DisableAutostart();
    // Another instance gets this start's request, also while it is still starting; CLOSE never
    // starts one. Only the holder of the instance lock opens the store.
    if (ClaimInstance(fw::App().Handle()) == InstanceClaim::HandedOver || CloseRequested()) {
        if (SUCCEEDED(com)) CoUninitialize();
        return 0;
    }
    const std::wstring initError = OpenSettingsStore();
    // Only this start writes the store now: a long timer list is read while the windows are made,
    // and the list's load takes the reading.
    if (Settings) Settings->PrefetchList(TimerListStore::kListName);

    int code = 0;
    {
        QuorvantProgram program;
        // Installed before the window exists: a box shown while it is created (a sound warning) runs
        // its own message loop, and a CLOSE request that arrives there must still end the program.
        fw::App().OnMessage = [&program](MSG& m) { return program.HandleInstanceMessage(m); };
        if (program.Create()) {
            // Shown once another start can find this one, so that its CLOSE answers the box too.
            if (!initError.empty()) ShowErrorBox(initError);
            program.StartupSequence();
            if (!fw::App().Terminated() && !program.ExitHeld()) {
                if (Switches().addTimer)
                    PostMessageW(program.MainForm()->Handle(), InstanceMessage::AddTimer,
                                 static_cast<WPARAM>(kCommandMarkerW), static_cast<LPARAM>(kCommandMarkerL));
                // Hidden at the last exit: the program starts in the tray.
                if (program.Options().MainWindowVisible()) program.MainForm()->ShowMainWindow(false);
            }
            // The requests of other starts that came during the start-up, an exit among them.
            program.FinishStartup();
            fw::App().Run();
        } else if (!program.Usable() && !fw::App().Terminated()) {
            code = 1; // the waitable timers could not be created; the user was told
        }
        fw::App().OnMessage = nullptr;
        fw::App().Terminate();
        fw::App().SetMainForm(nullptr);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}

// The last resort: whatever escapes everything else is logged (with DEBUG), shown in the plain
// system box (our own windows may be what failed), and the program ends with code 3 instead of the
// runtime's abort.
int EndWithException(const std::wstring& text) noexcept {
    try {
        WriteLog(L"Exception : " + text.substr(0, 1024));
        std::wstring shown = Trim(text);
        MessageBoxW(nullptr, (L"Quorvant stopped after an unexpected error:\r\n" + shown).c_str(), L"Quorvant",
                    MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND);
    } catch (...) {
    }
    return 3;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int code = 0;
    try {
        // The framework's hand cursor and the sound engine's metronome file, at their place in
        // the start-up.
        struct Steps : StartupSteps {
            void SetHandCursor() override { fw::App().SetCursorSlot(6, LoadCursorW(nullptr, IDC_HAND)); }
            void SetMetronomePath() override { InitMetronomeFile(ProgramFolder()); }
        } steps;
        InitializeProgram(steps);
        code = RunProgram();
    } catch (const std::exception& e) {
        code = EndWithException(ExceptionText(e));
    } catch (...) {
        code = EndWithException(L"unknown exception");
    }
    try {
        FinalizeProgram();
    } catch (...) {
    }
    return code;
}
