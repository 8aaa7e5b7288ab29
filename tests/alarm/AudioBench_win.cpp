// Figures of the audio layer: how long opening a file takes, and how much memory a long song
// needs while it plays (it is decoded a few hundred milliseconds ahead, never whole).
//   alarm_audio_bench [folder with the test media]
#include "alarm/audio/Audio.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

// Milliseconds from the performance counter. The starting point is arbitrary, so only the
// difference of two calls means anything.
double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Memory committed by this process alone, in units of 1,048,576 bytes.
double PrivateMb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    // The size tells the call that the extended record is passed, the one that has PrivateUsage.
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    // Wine leaves PrivateUsage at 0; the commit charge (PagefileUsage) is what it reports.
    SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Kernel plus user time of the whole process, so work done on the audio layer's own threads is
// counted as well.
double CpuMs() {
    FILETIME create, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &create, &exit, &kernel, &user);
    auto ms = [](FILETIME t) {
        // A FILETIME counts 100 ns units split over two 32-bit halves: 25,000,000 units / 10,000 =
        // 2,500 ms.
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring folder = argc > 1 ? argv[1] : L".";
    if (folder.back() != L'\\') folder += L'\\';
    if (!audio::Init(audio::kDefaultDevice, 44100, 0, nullptr, nullptr)) {
        std::printf("Init failed: %d\n", audio::ErrorGetCode());
        return 1;
    }
    std::printf("%-14s %10s %10s\n", "file", "open ms", "again ms");
    for (const wchar_t* name : {L"tone.wav", L"tone.mp3", L"tone.ogg", L"tone.m4a", L"tone.aac", L"long.mp3"}) {
        std::wstring path = folder + name;
        double times[2];
        for (double& t : times) {
            double start = Now();
            audio::Handle stream = audio::StreamCreateFile(false, path.c_str(), 0, 0, audio::kUnicode);
            t = Now() - start;
            if (!stream) t = -audio::ErrorGetCode();
            audio::StreamFree(stream);
        }
        std::printf("%-14ls %10.1f %10.1f\n", name, times[0], times[1]);
    }

    std::wstring song = folder + L"long.mp3";
    double before = PrivateMb();
    audio::Handle stream = audio::StreamCreateFile(false, song.c_str(), 0, 0, audio::kUnicode);
    double opened = PrivateMb();
    audio::ChannelPlay(stream, true);
    double peak = opened, cpu0 = CpuMs(), wall0 = Now();
    for (int i = 0; i < 40; ++i) {
        Sleep(100); // the benchmark samples memory every 100 ms
        double now = PrivateMb();
        if (now > peak) peak = now;
    }
    double cpu = CpuMs() - cpu0, wall = Now() - wall0;
    audio::StreamFree(stream);
    double after = PrivateMb();
    std::printf("\nthree-minute mp3 (32 MB decoded whole):\n");
    std::printf("  private memory before %.1f MB, opened %.1f MB, playing peak %.1f MB, freed %.1f MB\n", before,
                opened, peak, after);
    std::printf("  while playing: %.0f ms CPU in %.0f ms (%.1f %% of one core)\n", cpu, wall, 100.0 * cpu / wall);
    audio::Free();
    return 0;
}
