// The options the user sets in the main window's menus, the edit dialog's last sound and volume
// (what a new timer starts with) and the main window's place and visibility, each kept in its
// setting. Every default is defined here and nowhere else; a missing or damaged value reads as the
// default.
#pragma once

#include "settings/AppIni.h"

#include <cstdint>
#include <string>

// The two options an alarm reads each time: the snooze interval in seconds (never below a second)
// and the "PlaySoundDuration" index.
class AlarmOptions {
public:
    virtual ~AlarmOptions() = default;
    virtual int32_t SnoozeSeconds() const = 0;
    virtual int32_t PlaySoundDuration() const = 0;
};

// The one option the theme controller reads and keeps: "LightTheme", whose default is the system's.
class ThemeOptions {
public:
    virtual ~ThemeOptions() = default;
    virtual bool LightTheme(bool systemLight) const = 0;
    virtual void SetLightTheme(bool light) = 0;
};

// What the main window shows of the options and hands to them when the user changes one: each
// change is kept and written at once. Its place and visibility go here as well.
class MainWindowOptions : public ThemeOptions {
public:
    virtual int32_t SnoozeTime() const = 0;
    virtual int32_t PlaySoundDuration() const = 0;
    virtual int32_t ArrangeBy() const = 0;
    virtual bool SingleLine() const = 0;
    virtual bool StayOnTop() const = 0;
    virtual void SetSnoozeTime(int32_t seconds) = 0;
    virtual void SetPlaySoundDuration(int32_t duration) = 0;
    // The list's order alone: the engine re-sorts.
    virtual void SetArrangeBy(int32_t arrangement) = 0;
    virtual void SetSingleLine(bool on) = 0;
    virtual void SetStayOnTop(bool on) = 0;
    virtual void SetLanguage(int32_t languageId) = 0;
    // "TMainFormVisible": shown, or hidden to the tray.
    virtual void SetMainWindowVisible(bool visible) = 0;
    // The window was moved or resized (once it rests, or before a maximize).
    virtual void SaveMainPlacement(FormPlacement& window) = 0;
};

class ProgramOptions : public AlarmOptions, public MainWindowOptions {
public:
    static constexpr int32_t kDefaultSnoozeTime = 540; // seconds
    static constexpr int32_t kDefaultPlaySoundDuration = 0;
    static constexpr int32_t kDefaultArrangeBy = 0;
    static constexpr bool kDefaultSingleLine = false;
    static constexpr bool kDefaultStayOnTop = false;
    static constexpr const wchar_t* kDefaultNewTimerSound = L"Glow";
    static constexpr bool kDefaultNewTimerVolumeOn = true;
    static constexpr bool kDefaultMainWindowVisible = true;

    // Without a store every option keeps its default and nothing is written.
    explicit ProgramOptions(TAppIni* store = nullptr) : store_(store) {}

    // Reads the options kept in memory from the store.
    void Load();

    // "SnoozeTime", as stored; the snooze interval itself is never below a second.
    int32_t SnoozeTime() const override { return snoozeTime_; }
    int32_t SnoozeSeconds() const override { return snoozeTime_ > 0 ? snoozeTime_ : kDefaultSnoozeTime; }
    // "PlaySoundDuration", the index 0-5.
    int32_t PlaySoundDuration() const override { return playSoundDuration_; }
    // "ArrangeBy", the list's order 0-5.
    int32_t ArrangeBy() const override { return arrangeBy_; }
    bool SingleLine() const override { return singleLine_; }
    bool StayOnTop() const override { return stayOnTop_; }
    // The two whose default is the system's: read from the store each time.
    int32_t Language(int32_t systemLanguage) const;
    bool LightTheme(bool systemLight) const override;
    // A new timer's sound ("DefaultSoundName", as stored), volume switch ("DefaultVolumeOn") and
    // level ("DefaultVolumeLevel", the system volume by default): read from the store each time.
    std::wstring NewTimerSound() const;
    bool NewTimerVolumeOn() const;
    int32_t NewTimerVolumeLevel(int32_t systemVolume) const;
    // "TMainFormVisible": the main window shows at the start, or stays in the tray.
    bool MainWindowVisible() const;

    // Each change is written to its setting at once.
    void SetSnoozeTime(int32_t seconds) override;
    void SetPlaySoundDuration(int32_t duration) override;
    void SetArrangeBy(int32_t arrangement) override;
    void SetSingleLine(bool on) override;
    void SetStayOnTop(bool on) override;
    void SetLanguage(int32_t languageId) override;
    void SetLightTheme(bool light) override;
    void SetNewTimerSound(const std::wstring& storedName);
    void SetNewTimerVolumeOn(bool on);
    void SetNewTimerVolumeLevel(int32_t level);
    void SetMainWindowVisible(bool visible) override;

    // The main window's place, under the prefix "TMainForm". Saves wait for the first restore:
    // before it the window's bounds are the design's, not the user's.
    void RestoreMainPlacement(FormPlacement& window);
    void SaveMainPlacement(FormPlacement& window) override;

private:
    TAppIni* store_;
    int32_t snoozeTime_ = kDefaultSnoozeTime;
    int32_t playSoundDuration_ = kDefaultPlaySoundDuration;
    int32_t arrangeBy_ = kDefaultArrangeBy;
    bool singleLine_ = kDefaultSingleLine;
    bool stayOnTop_ = kDefaultStayOnTop;
    bool mainPlacementRestored_ = false;
};
