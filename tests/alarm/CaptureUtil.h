// What the Wine rig recorded: its ALSA sink appends everything played to raw files (S16LE, 48 kHz,
// stereo) named $QUORVANT_AUDIO_CAPTURE, $QUORVANT_AUDIO_CAPTURE.0001, ...
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A Unix path as the Windows program sees it (Wine's Z: drive).
std::wstring WinePath(const std::string& unixPath);
// The build tree (QUORVANT_BINARY_DIR) as a Windows path, with a trailing backslash.
std::wstring BinaryDir();

struct CaptureStats {
    double seconds = 0;           // frames recorded
    double soundSeconds = 0;      // frames above -50 dBFS
    int peak = 0;                 // largest sample magnitude (32767 = 0 dBFS)
    double longestGapSeconds = 0; // longest run below -50 dBFS between the first and last sound
};

class CaptureMark {
public:
    CaptureMark(); // remembers how much every capture file holds now
    bool Available() const { return available_; }
    // Everything recorded since the mark, once the recording has stopped growing (the sink runs
    // ahead of real time, so a short wait after the end suffices).
    CaptureStats Since(double settleSeconds = 0.4) const;
    std::vector<int16_t> SamplesSince() const;
    // Waits until more than `seconds` of sound were recorded since the mark; false on timeout.
    bool WaitForSound(double seconds, double timeoutSeconds = 15) const;

private:
    std::map<std::wstring, uint64_t> Sizes() const;
    std::wstring base_;
    bool available_ = false;
    std::map<std::wstring, uint64_t> sizes_;
};

CaptureStats Measure(const std::vector<int16_t>& interleaved);

// Waits until nothing loud was recorded for quietSeconds (what a stopped sound's output still had
// on its way, on a busy machine, comes in first); false when the sound went on past timeoutSeconds.
bool WaitForQuiet(double quietSeconds = 0.3, double timeoutSeconds = 10);
