/*
 * Gives the program's options typed access to the settings store, each under its fixed name and
 * with a default. Load copies the snooze time, sound duration, arrangement, single-line and
 * stay-on-top options into fields, and their setters update field and store together. The other
 * options have no field here: each call reads or writes the store. The main window's placement
 * goes through the store as well, and has to be restored before it can be saved.
 */
#include "settings/ProgramOptions.h"

#include "settings/SettingsRead.h"

namespace {
constexpr const wchar_t* kMainPlacementPrefix = L"TMainForm";
}

void ProgramOptions::Load() {
    snoozeTime_ = ReadIntegerSetting(L"SnoozeTime", kDefaultSnoozeTime, store_);
    playSoundDuration_ = ReadIntegerSetting(L"PlaySoundDuration", kDefaultPlaySoundDuration, store_);
    arrangeBy_ = ReadIntegerSetting(L"ArrangeBy", kDefaultArrangeBy, store_);
    singleLine_ = ReadBoolSetting(L"IsSingleLine", kDefaultSingleLine, store_);
    stayOnTop_ = ReadBoolSetting(L"StayOnTop", kDefaultStayOnTop, store_);
}

int32_t ProgramOptions::Language(int32_t systemLanguage) const {
    // The system's language is passed in by the caller on each call and is not stored by reading,
    // so it can change between calls until SetLanguage stores a choice.
    return ReadIntegerSetting(L"Language", systemLanguage, store_);
}

bool ProgramOptions::LightTheme(bool systemLight) const {
    return ReadBoolSetting(L"LightTheme", systemLight, store_);
}

std::wstring ProgramOptions::NewTimerSound() const {
    return ReadStringSetting(L"DefaultSoundName", kDefaultNewTimerSound, store_);
}

bool ProgramOptions::NewTimerVolumeOn() const {
    return ReadBoolSetting(L"DefaultVolumeOn", kDefaultNewTimerVolumeOn, store_);
}

int32_t ProgramOptions::NewTimerVolumeLevel(int32_t systemVolume) const {
    return ReadIntegerSetting(L"DefaultVolumeLevel", systemVolume, store_);
}

bool ProgramOptions::MainWindowVisible() const {
    return ReadBoolSetting(L"TMainFormVisible", kDefaultMainWindowVisible, store_);
}

void ProgramOptions::SetSnoozeTime(int32_t seconds) {
    // The field is set before the write, so the new value holds in memory even if the write
    // throws. The other setters with a field keep the same order.
    snoozeTime_ = seconds;
    WriteIntegerSetting(L"SnoozeTime", seconds, store_);
}

void ProgramOptions::SetPlaySoundDuration(int32_t duration) {
    playSoundDuration_ = duration;
    WriteIntegerSetting(L"PlaySoundDuration", duration, store_);
}

void ProgramOptions::SetArrangeBy(int32_t arrangement) {
    arrangeBy_ = arrangement;
    WriteIntegerSetting(L"ArrangeBy", arrangement, store_);
}

void ProgramOptions::SetSingleLine(bool on) {
    singleLine_ = on;
    WriteBoolSetting(L"IsSingleLine", on, store_);
}

void ProgramOptions::SetStayOnTop(bool on) {
    stayOnTop_ = on;
    WriteBoolSetting(L"StayOnTop", on, store_);
}

void ProgramOptions::SetLanguage(int32_t languageId) {
    WriteIntegerSetting(L"Language", languageId, store_);
}

void ProgramOptions::SetLightTheme(bool light) {
    WriteBoolSetting(L"LightTheme", light, store_);
}

void ProgramOptions::SetNewTimerSound(const std::wstring& storedName) {
    WriteStringSetting(L"DefaultSoundName", storedName, store_);
}

void ProgramOptions::SetNewTimerVolumeOn(bool on) {
    WriteBoolSetting(L"DefaultVolumeOn", on, store_);
}

void ProgramOptions::SetNewTimerVolumeLevel(int32_t level) {
    WriteIntegerSetting(L"DefaultVolumeLevel", level, store_);
}

void ProgramOptions::SetMainWindowVisible(bool visible) {
    WriteBoolSetting(L"TMainFormVisible", visible, store_);
}

void ProgramOptions::RestoreMainPlacement(FormPlacement& window) {
    if (store_) store_->RestoreFormPlacement(window, false, kMainPlacementPrefix);
    // Set after the restore, so a restore that throws does not open the way for SaveMainPlacement;
    // without a store it is set all the same.
    mainPlacementRestored_ = true;
}

void ProgramOptions::SaveMainPlacement(FormPlacement& window) {
    // A save that comes before the restore does nothing: it would replace the stored placement
    // with that of a window which has not taken it over yet.
    if (store_ && mainPlacementRestored_) store_->SaveFormPlacement(window, false, kMainPlacementPrefix);
}
