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
#include "ui/Main_win.h"

#include <windows.h>
#include <objbase.h>

namespace {

bool ReadVisibleSetting() {
    try {
        return !Settings || Settings->ReadBool(L"TMainFormVisible", true);
    } catch (...) {
        return true;
    }
}

int RunProgram(const std::wstring& initError) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    fw::App().Init();
    // Waits that keep the program responsive pump through the framework (hook, dialog keys).
    SetMessageProcessor([] { fw::App().ProcessMessages(); });
    SetThreadLocale(GetUserDefaultLCID());
    RefreshLocaleFormats();
    fw::App().SetTitle(L"Quorvant");
    InstallApplicationExceptionHandler();
    WriteLog(L"Start: " + ProcessCommandLine());
    if (!initError.empty()) ShowErrorBox(initError);

    if (Switches().uninstall) DisableAutostart();
    // Another instance gets this start's request; CLOSE never starts one.
    if (FindRunningInstance(nullptr, fw::App().Handle()).found || CloseRequested()) {
        if (SUCCEEDED(com)) CoUninitialize();
        return 0;
    }

    int code = 0;
    {
        std::unique_ptr<TMainForm> main = fw::CreateForm<TMainForm>();
        fw::App().SetMainForm(main.get());
        if (main->Usable()) {
            main->CreateHelpers();
            fw::App().OnMessage = [form = main.get()](MSG& m) { return form->HandleInstanceMessage(m); };
            main->StartupSequence();
            if (Switches().addTimer)
                PostMessageW(main->Handle(), InstanceMessage::AddTimer, static_cast<WPARAM>(kCommandMarkerW),
                             static_cast<LPARAM>(kCommandMarkerL));
            // Hidden at the last exit: the program starts in the tray.
            if (ReadVisibleSetting()) main->ShowMainWindow(false);
            fw::App().Run();
            fw::App().OnMessage = nullptr;
        } else {
            code = 1;
        }
        fw::App().Terminate();
        fw::App().SetMainForm(nullptr);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ProgramInitHooks hooks;
    hooks.setHandCursor = [] { fw::App().SetCursorSlot(6, LoadCursorW(nullptr, IDC_HAND)); };
    hooks.setMetronomePath = [] { InitMetronomeFile(ProgramFolder()); };
    std::wstring initError = InitializeProgram(hooks);
    int code = RunProgram(initError);
    FinalizeProgram();
    return code;
}
