#include "alarm/SystemVolume.h"

#include <utility>

SystemVolume& DeferredSystemVolume::Make() {
    if (!volume_) volume_ = make_();
    return *volume_;
}

namespace {

template <typename T, typename Read> std::optional<T> Guarded(Read read) {
    try {
        return read();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// Volume failures are never the user's concern: every call is guarded and its error dropped.
void SavedSystemVolume::RememberSystemVolume() {
    if (remembered_) return; // an alarm during an alarm keeps the state from before the first
    remembered_ = true;
    // A failed read is kept as nothing at all: taken as "level 0, not muted", the restore would
    // silence the user's sound after the alarm.
    savedMute_ = Guarded<bool>([this] { return volume_.ReadSystemMute(); });
    savedLevel_ = Guarded<int>([this] { return volume_.ReadSystemVolume(); });
}

void SavedSystemVolume::RestoreSystemVolume() {
    if (!remembered_) return;
    remembered_ = false;
    std::optional<bool> mute = std::exchange(savedMute_, std::nullopt);
    std::optional<int> level = std::exchange(savedLevel_, std::nullopt);
    if (!mute && !level) return;
    try {
        if (wait_) wait_(100);
    } catch (...) {
    }
    try {
        if (mute) volume_.SetSystemMute(*mute);
    } catch (...) {
    }
    try {
        if (level) volume_.SetSystemVolume(*level);
    } catch (...) {
    }
}
