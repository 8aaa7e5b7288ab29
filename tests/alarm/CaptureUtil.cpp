/*
 * Measures what was played during a test by comparing the sizes of the capture files at two
 * moments and analysing the samples in between. A CaptureMark stores the file sizes when it is
 * built; later calls list the files again, read the bytes past the stored sizes and hand them to
 * Measure, which turns them into durations, a peak and the longest gap. Queries leave the mark
 * unchanged, so one mark can be asked repeatedly and each answer covers everything since its
 * construction. WaitForQuiet builds a new mark each round instead, so earlier sound drops out of
 * the result.
 */
#include "tests/alarm/CaptureUtil.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

std::wstring WinePath(const std::string& unixPath) {
    std::wstring path = L"Z:";
    // Going through unsigned char stops a byte above 127 from being sign-extended where char is
    // signed. Each byte gives one wide character: /build/out becomes Z:\build\out.
    for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring BinaryDir() {
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    std::wstring path = dir ? WinePath(dir) : L".";
    // back() is valid here because the path is never empty: it is "." or starts with "Z:".
    if (path.back() != L'\\') path += L'\\';
    return path;
}

CaptureMark::CaptureMark() {
    const char* capture = std::getenv("QUORVANT_AUDIO_CAPTURE");
    if (!capture) return;
    base_ = WinePath(capture);
    available_ = true;
    sizes_ = Sizes();
}

std::map<std::wstring, uint64_t> CaptureMark::Sizes() const {
    std::map<std::wstring, uint64_t> sizes;
    // The search returns bare file names, so the folder is put back in front to make keys that can
    // be opened. Without a backslash, rfind gives npos, npos + 1 wraps to 0 and the folder is
    // empty.
    std::wstring folder = base_.substr(0, base_.rfind(L'\\') + 1);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((base_ + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return sizes;
    do {
        uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        sizes[folder + data.cFileName] = size;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return sizes;
}

std::vector<int16_t> CaptureMark::SamplesSince() const {
    std::vector<int16_t> samples;
    // The map is sorted by name and a prefix sorts first, so the unnumbered file comes before
    // .0001 and the parts join in that order.
    for (const auto& [file, size] : Sizes()) {
        auto old = sizes_.find(file);
        // A file that appeared after the mark has no stored size and is read from its start.
        uint64_t from = old == sizes_.end() ? 0 : old->second;
        if (size <= from) continue;
        std::ifstream in(std::filesystem::path(file), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<int16_t> part(static_cast<size_t>((size - from) / 2));
        in.read(reinterpret_cast<char*>(part.data()), static_cast<std::streamsize>(part.size() * 2));
        // A short or failed read leaves zeros at the end of the buffer; cutting to gcount keeps
        // them from being measured as silence.
        part.resize(static_cast<size_t>(in.gcount() / 2));
        samples.insert(samples.end(), part.begin(), part.end());
    }
    return samples;
}

CaptureStats CaptureMark::Since(double settleSeconds) const {
    auto total = [this] {
        uint64_t sum = 0;
        for (const auto& entry : Sizes()) sum += entry.second;
        return sum;
    };
    uint64_t before = 0;
    for (const auto& entry : sizes_) before += entry.second;
    // Wait for the first bytes (opening the output can take a while on a cold rig, at most 5 s),
    // then until nothing more arrives for settleSeconds (at most 10 s).
    for (int i = 0; i < 500 && total() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // No real total equals this start value, so the loop pauses at least once and ends early only
    // when two readings settleSeconds apart agree.
    uint64_t last = UINT64_MAX;
    for (int i = 0; i < 100; ++i) {
        uint64_t now = total();
        if (now == last) break;
        last = now;
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    }
    return Measure(SamplesSince());
}

// Each round measures everything since the mark again, and does so before looking at the clock, so
// even a zero timeout gets one measurement.
bool CaptureMark::WaitForSound(double seconds, double timeoutSeconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (Measure(SamplesSince()).soundSeconds > seconds) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool WaitForQuiet(double quietSeconds, double timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // The mark is set before the sleep, so a round judges only what arrived during its own
        // quietSeconds. Sound in one round does not spoil the next.
        CaptureMark mark;
        std::this_thread::sleep_for(std::chrono::duration<double>(quietSeconds));
        if (Measure(mark.SamplesSince()).soundSeconds == 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

CaptureStats Measure(const std::vector<int16_t>& interleaved) {
    constexpr double kRate = 48000;
    // 32767 * 10^(-50/20) is about 103.6, rounded up.
    constexpr int kQuiet = 104; // -50 dBFS
    CaptureStats stats;
    size_t frames = interleaved.size() / 2;
    stats.seconds = frames / kRate;
    size_t loud = 0, first = SIZE_MAX, lastLoud = 0;
    std::vector<bool> isLoud(frames);
    for (size_t f = 0; f < frames; ++f) {
        // As an int, the lowest sample -32768 has the magnitude 32768, so peak can be one above
        // 32767.
        int a = std::abs(static_cast<int>(interleaved[2 * f]));
        int b = std::abs(static_cast<int>(interleaved[2 * f + 1]));
        int m = a > b ? a : b;
        if (m > stats.peak) stats.peak = m;
        if (m > kQuiet) {
            isLoud[f] = true;
            ++loud;
            if (first == SIZE_MAX) first = f;
            lastLoud = f;
        }
    }
    stats.soundSeconds = loud / kRate;
    // A sine crosses zero twice a period, so "quiet" counts only runs longer than a few periods.
    size_t run = 0, longest = 0;
    // Silence after the last loud frame is left out: loud, quiet, quiet, loud, quiet gives a
    // longest run of 2. With no loud frame at all the loop starts at frames and the gap stays 0.
    for (size_t f = first == SIZE_MAX ? frames : first; f <= lastLoud && f < frames; ++f) {
        run = isLoud[f] ? 0 : run + 1;
        if (run > longest) longest = run;
    }
    stats.longestGapSeconds = longest / kRate;
    return stats;
}
