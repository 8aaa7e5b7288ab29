// The sound engine's visible side: the warning box a Play click shows, and the sound box.
#include "alarm/SoundEngine_win.h"
#include "framework/Timer_win.h"
#include "support/AppPaths.h"
#include "tests/framework/WinTestUtil.h"
#include "ui/KxMessage.h"
#include "ui/KxMessage_win.h"
#include "ui/SoundList_win.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The build's bin folder (the program folder with Sounds\ and the plug-ins) as a Windows path.
std::wstring BinFolder() {
    // An unset variable counts as empty text, which leaves Z:\bin\. A value of /work/out becomes
    // Z:\work\out\bin\, with the closing backslash that lets a file name be appended directly.
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    std::wstring path = L"Z:";
    for (const char* p = dir ? dir : ""; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path + L"\\bin\\";
}

TEST(SoundUi, PlayClickOnAMissingFileShowsItsPathInTheWarningBox) {
    fwtest::EnsureApp();
    SetAppPaths(BinFolder() + L"Quorvant.exe", BinFolder());
    // Counts the calls of the tone callback. It must still be 0 after the failed Play click, so
    // the box is the only signal.
    int tones = 0;
    LayerAudioApi audio;
    WinSoundServices services([&](unsigned, unsigned) { ++tones; });
    MessageBoxes boxes;
    services.SetWarnings(&boxes);
    fw::Timer tmrStopSound, tmrCheckActivePlaying;
    SoundEngine engine(audio, services, tmrStopSound, tmrCheckActivePlaying);

    std::vector<std::wstring> shown;
    // The hook notes the text first and then clicks OK itself, since nobody is there to close the
    // box.
    TKxMessageForm::Hooks().shown = [&](TKxMessageForm& box) {
        shown.push_back(box.lblInfo.Caption());
        box.btnOk.Click();
    };
    engine.InitSoundEngine(fw::App().Handle()); // the plug-ins lie beside the program: no warning
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? L"" : shown.front());

    // With the last two arguments true the missing file is reported; the later call passes false
    // for both and stays silent.
    engine.PlayAlarmSound(L"NoSuchSound", false, true, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"File " + SoundsFolder() + L"NoSuchSound.mp3 is not found!");
    EXPECT_EQ(tones, 0);

    // The automatic preview reports nothing.
    engine.PlayAlarmSound(L"NoSuchSound", false, false, false);
    // The list is not cleared in between, so a second warning would make this 2.
    EXPECT_EQ(shown.size(), 1u);
    engine.StopAlarmSound();
    engine.FreeSoundEngine();
    // The hook holds references to this test's local variables, so it has to go before they do.
    TKxMessageForm::Hooks() = {};
}

TEST(SoundUi, SoundBoxListsEveryDisplayNameSorted) {
    fwtest::EnsureApp();
    fw::FormOptions o;
    auto form = fw::CreateForm<fw::Form>(o);
    fw::ComboBox cbSound(*form, {.bounds = {16, 64, 249, 21}, .style = fw::ComboStyle::DropDown, .sorted = true, .items = {}});
    // Each pair is a sound's name and its display name. Only the second may appear: Alarm2 shows
    // as "Alarm 2". The pairs are handed over unsorted, so the expected order comes from the
    // filled box.
    FillSoundList(cbSound, {{L"", L"(None)"}, {L"Glow", L"Glow"}, {L"Bells", L"Bells"}, {L"Alarm2", L"Alarm 2"}});
    EXPECT_EQ(cbSound.Items(), (std::vector<std::wstring>{L"(None)", L"Alarm 2", L"Bells", L"Glow"}));
    // A second filling replaces the first: 1 entry remains, not 5.
    FillSoundList(cbSound, {{L"", L"(None)"}});
    EXPECT_EQ(cbSound.Count(), 1);
}

} // namespace

#include "framework/Menu_win.h"
#include "support/KxLanguages.h"

namespace {

// The translators work on the framework's real controls, with a real language file.
TEST(Translation, FrameworkControlsTakeTheirTexts) {
    fwtest::EnsureApp();
    const std::wstring langs = ShippedLangsFolder();
    ASSERT_FALSE(langs.empty());
    TKxLang lang;
    lang.Load(L"fr", langs);
    lang.Refresh();

    auto form = fw::CreateForm<fw::Form>(fw::FormOptions{});
    fw::Action actAdd;
    actAdd.SetCaption(L"Add");
    fw::PopupMenu menu;
    fw::MenuItem& miExit = menu.Items().Add(L"Exit");
    fw::Label lblOnZero(*form, {.bounds = {16, 56, 100, 13}, .caption = L"On zero"});
    fw::GroupBox gbAlarm(*form, {.bounds = {16, 288, 393, 211}, .caption = L" Alarm "});
    fw::Button btnCancel(*form, {.bounds = {335, 510, 75, 25}, .caption = L"Cancel"});

    // The numbers pick texts in the language file. The checks fetch the expected text by the same
    // number, so a reworded translation does not break them.
    lang.TranslateAction(actAdd, 1);
    lang.TranslateMenuItem(miExit, 9);
    lang.TranslateLabelWithColon(lblOnZero, 168);
    lang.TranslateGroupBox(gbAlarm, 27);
    lang.TranslateCaption(btnCancel, 16);
    lang.TranslateCaption(*form, 58);

    EXPECT_EQ(actAdd.Caption(), lang.GetText(1, L""));
    EXPECT_EQ(actAdd.Hint(), actAdd.Caption());
    EXPECT_EQ(miExit.Caption(), lang.GetText(9, L""));
    EXPECT_EQ(lblOnZero.Caption(), lang.GetText(168, L"") + L" :"); // the French colon
    EXPECT_EQ(gbAlarm.Caption(), L" " + lang.GetText(27, L"") + L" ");
    EXPECT_EQ(btnCancel.Caption(), lang.GetText(16, L""));
    EXPECT_EQ(form->Caption(), lang.GetText(58, L""));
    // Without this, a language that left the English text in place could pass the checks above.
    EXPECT_NE(btnCancel.Caption(), L"Cancel");

    // A number the file lacks leaves the designed caption (actions and colon labels untouched).
    lang.TranslateAction(actAdd, 9999);
    lang.TranslateCaption(btnCancel, 9999);
    EXPECT_EQ(btnCancel.Caption(), lang.GetText(16, L""));
}

} // namespace
