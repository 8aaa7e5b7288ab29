#include "alarm/SystemVolume.h"

// Volume failures are never the user's concern: every call is guarded and its error dropped.
void SavedSystemVolume::RememberSystemVolume() {
    if (remembered_) return; // an alarm during an alarm keeps the state from before the first
    remembered_ = true;
    try {
        savedMute_ = volume_.GetSystemMute();
    } catch (...) {
    }
    try {
        savedLevel_ = volume_.GetSystemVolume();
    } catch (...) {
    }
}

void SavedSystemVolume::RestoreSystemVolume() {
    if (!remembered_) return;
    remembered_ = false;
    try {
        if (wait_) wait_(100);
    } catch (...) {
    }
    try {
        volume_.SetSystemMute(savedMute_);
    } catch (...) {
    }
    try {
        volume_.SetSystemVolume(savedLevel_);
    } catch (...) {
    }
}
