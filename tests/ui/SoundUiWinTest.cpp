// The sound engine's visible side: the warning box a Play click shows, and the sound box.
#include "alarm/SoundEngine_win.h"
#include "framework/Timer_win.h"
#include "support/AppPaths.h"
#include "tests/framework/WinTestUtil.h"
#include "ui/KxMessage.h"
#include "ui/KxMessage_win.h"
#include "ui/SoundList_win.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The build's bin folder (the program folder with Sounds\ and the plug-ins) as a Windows path.
std::wstring BinFolder() {
    const char* dir = std::getenv("QV_BINARY_DIR");
    std::wstring path = L"Z:";
    for (const char* p = dir ? dir : ""; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path + L"\\bin\\";
}

TEST(SoundUi, PlayClickOnAMissingFileShowsItsPathInTheWarningBox) {
    fwtest::EnsureApp();
    SetAppPaths(BinFolder() + L"Quorvant.exe", BinFolder());
    int tones = 0;
    LayerAudioApi audio;
    WinSoundServices services([&](unsigned, unsigned) { ++tones; });
    services.onWarning = ShowWarningBox;
    fw::Timer tmrStopSound, tmrCheckActivePlaying;
    SoundEngine engine(audio, services, tmrStopSound, tmrCheckActivePlaying);

    std::vector<std::wstring> shown;
    TKxMessageForm::Hooks().shown = [&](TKxMessageForm& box) {
        shown.push_back(box.lblInfo.Caption());
        box.btnOk.Click();
    };
    engine.InitSoundEngine(fw::App().Handle()); // the plug-ins lie beside the program: no warning
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? L"" : shown.front());

    engine.PlayAlarmSound(L"NoSuchSound", false, true, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"File " + SoundsFolder() + L"NoSuchSound.mp3 is not found!");
    EXPECT_EQ(tones, 0);

    // The automatic preview reports nothing.
    engine.PlayAlarmSound(L"NoSuchSound", false, false, false);
    EXPECT_EQ(shown.size(), 1u);
    engine.StopAlarmSound();
    engine.FreeSoundEngine();
    TKxMessageForm::Hooks() = {};
}

TEST(SoundUi, SoundBoxListsEveryDisplayNameSorted) {
    fwtest::EnsureApp();
    fw::FormOptions o;
    auto form = fw::CreateForm<fw::Form>(o);
    fw::ComboBox cbSound(*form, {.bounds = {16, 64, 249, 21}, .style = fw::ComboStyle::DropDown, .sorted = true, .items = {}});
    FillSoundList(cbSound, {{L"", L"(None)"}, {L"Glow", L"Glow"}, {L"Bells", L"Bells"}, {L"Alarm2", L"Alarm 2"}});
    EXPECT_EQ(cbSound.Items(), (std::vector<std::wstring>{L"(None)", L"Alarm 2", L"Bells", L"Glow"}));
    FillSoundList(cbSound, {{L"", L"(None)"}});
    EXPECT_EQ(cbSound.Count(), 1);
}

} // namespace
