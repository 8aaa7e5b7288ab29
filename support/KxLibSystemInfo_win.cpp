// The system information lines at the head of the debug log.
#include "support/KxLib_win.h"

#include "support/Handles_win.h"
#include "support/KxLib.h"

#ifdef _MSC_VER
#include <intrin.h>
#else
#include <cpuid.h>
#endif

#include <cstring>
#include <optional>

namespace {

const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const wchar_t kProcessorKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The 48-character brand string the processor reports through CPUID; empty where it has none.
std::wstring CpuBrand() {
    // Twelve registers of four bytes hold the 48 characters; each of the three leaves fills four,
    // in the order EAX, EBX, ECX, EDX.
    unsigned int regs[12] = {};
#ifdef _MSC_VER
    int info[4];
    __cpuid(info, 0x80000000);
    // Leaf 0x80000000 returns the highest extended leaf, and the last one needed is 0x80000004.
    // The cast matters because such values are negative as int.
    if (static_cast<unsigned>(info[0]) < 0x80000004) return {};
    for (int i = 0; i < 3; ++i) __cpuid(reinterpret_cast<int*>(regs + 4 * i), 0x80000002 + i);
#else
    if (__get_cpuid_max(0x80000000, nullptr) < 0x80000004) return {};
    for (unsigned i = 0; i < 3; ++i)
        __get_cpuid(0x80000002 + i, &regs[4 * i], &regs[4 * i + 1], &regs[4 * i + 2], &regs[4 * i + 3]);
#endif
    // The extra zero byte ends the text even when all 48 are used.
    char brand[49] = {};
    std::memcpy(brand, regs, 48);
    std::wstring text;
    for (const char* p = brand; *p; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return text;
}

std::optional<std::wstring> OsLine() {
    OSVERSIONINFOEXW info;
    if (!ReadWindowsVersion(info)) return std::nullopt;
    WindowsVersion version;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
    // Domain controllers have a product type of their own and so count as servers too.
    version.server = info.wProductType != VER_NT_WORKSTATION;
    version.servicePack = info.wServicePackMajor;
    // The edition word the system keeps ("Professional", "Core", "ServerStandard").
    std::wstring productType = win::RegistryKey(HKEY_LOCAL_MACHINE, kCurrentVersionKey).Text(L"EditionID");
    if (productType.empty()) productType = version.server ? L"Server" : L"Workstation";
    return OsLogLine(version, productType, NativeIs64BitWindows());
}

std::optional<std::wstring> CpuLine() {
    win::RegistryKey processor(HKEY_LOCAL_MACHINE, kProcessorKey);
    // The registry supplies the name only when CPUID yields no text. The clock rate comes from
    // there in either case, and without it the whole line is dropped.
    std::wstring brand = Trim(CpuBrand());
    if (brand.empty()) brand = Trim(processor.Text(L"ProcessorNameString"));
    auto megahertz = processor.Number(L"~MHz");
    if (brand.empty() || !megahertz) return std::nullopt;
    return CpuLogLine(brand, *megahertz);
}

std::optional<std::wstring> RamLine() {
    MEMORYSTATUSEX memory{};
    // The call fails unless the structure's size is filled in first.
    memory.dwLength = sizeof(memory);
    if (!GlobalMemoryStatusEx(&memory)) return std::nullopt;
    return RamLogLine(memory.ullTotalPhys);
}

std::optional<std::wstring> ResLine() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return std::nullopt;
    return ResLogLine(width, height);
}

} // namespace

void LogSystemInfo() {
    AddLogLine(L"Version: " + GetFileVersionText());
    // The four builders share one signature, which lets them stand in one list. An empty result
    // skips its line, and the list order is the log order.
    for (auto line : {OsLine, CpuLine, RamLine, ResLine}) {
        try {
            if (auto text = line()) AddLogLine(std::move(*text));
        } catch (...) {
            // A line that cannot be built is left out; the others still go in.
        }
    }
}
