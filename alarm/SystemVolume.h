// The system volume as the alarm code sees it, and the saved state put back after an alarm.
#pragma once

#include <functional>
#include <memory>
#include <optional>

// Level 0-100 of the default output and its mute state (TVolumeSetForm on Windows). Reads answer
// 0 / false when nothing can be read; changes that cannot be made do nothing.
class SystemVolume {
public:
    virtual ~SystemVolume() = default;
    virtual int GetSystemVolume() = 0;
    virtual bool GetSystemMute() = 0;
    // The same, of the device the next change goes to; nullopt when it cannot be read.
    virtual std::optional<int> ReadSystemVolume() = 0;
    virtual std::optional<bool> ReadSystemMute() = 0;
    virtual void SetSystemVolume(int level) = 0;
    virtual void SetSystemMute(bool mute) = 0;
};

// A system volume made at its first use: opening the devices costs start-up time, and starts the
// system's audio services in the process for good, while most runs need the volume only for an
// alarm.
class DeferredSystemVolume : public SystemVolume {
public:
    using Factory = std::function<std::unique_ptr<SystemVolume>()>;
    explicit DeferredSystemVolume(Factory make) : make_(std::move(make)) {}

    SystemVolume& Make();
    bool Made() const { return volume_ != nullptr; }

    int GetSystemVolume() override { return Make().GetSystemVolume(); }
    bool GetSystemMute() override { return Make().GetSystemMute(); }
    std::optional<int> ReadSystemVolume() override { return Make().ReadSystemVolume(); }
    std::optional<bool> ReadSystemMute() override { return Make().ReadSystemMute(); }
    void SetSystemVolume(int level) override { Make().SetSystemVolume(level); }
    void SetSystemMute(bool mute) override { Make().SetSystemMute(mute); }

private:
    Factory make_;
    std::unique_ptr<SystemVolume> volume_;
};

// The system volume as an alarm turns it on: remembered first, then unmuted and set to the timer's
// level.
class AlarmVolume {
public:
    virtual ~AlarmVolume() = default;
    virtual void RememberSystemVolume() = 0;
    virtual void SetSystemMute(bool mute) = 0;
    virtual void SetSystemVolume(int level) = 0;
};

// The volume from before an alarm or a preview put back, once the sound has ended.
class VolumeRestore {
public:
    virtual ~VolumeRestore() = default;
    virtual void RestoreSystemVolume() = 0;
};

// The system volume saved around an alarm or a preview (the program keeps one): the first Remember
// keeps the state from before it; Restore puts it back once, after a short wait with the message
// loop running.
// A value that could not be read is not put back.
class SavedSystemVolume : public AlarmVolume, public VolumeRestore {
public:
    using WaitFunction = std::function<void(unsigned milliseconds)>; // WaitProcessingMessages
    SavedSystemVolume(SystemVolume& volume, WaitFunction wait) : volume_(volume), wait_(std::move(wait)) {}

    void RememberSystemVolume() override;
    void RestoreSystemVolume() override;
    // The volume object's own calls, for the alarm.
    void SetSystemMute(bool mute) override { volume_.SetSystemMute(mute); }
    void SetSystemVolume(int level) override { volume_.SetSystemVolume(level); }

    bool Remembered() const { return remembered_; }

private:
    SystemVolume& volume_;
    WaitFunction wait_;
    bool remembered_ = false;
    std::optional<bool> savedMute_;
    std::optional<int> savedLevel_;
};
