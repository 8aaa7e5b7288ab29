#include "core/TimeMath_win.h"

namespace {

using TzSpecificLocalTimeToSystemTimeFn = BOOL(WINAPI*)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);

// Looked up by name once, on first use: the function is missing from the oldest systems, where
// the negated-bias conversion stands in.
TzSpecificLocalTimeToSystemTimeFn SystemConversion() {
    static const auto fn = [] {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<TzSpecificLocalTimeToSystemTimeFn>(
                            reinterpret_cast<void*>(GetProcAddress(kernel, "TzSpecificLocalTimeToSystemTime")))
                      : nullptr;
    }();
    return fn;
}

} // namespace

std::optional<SYSTEMTIME> ToSystemTime(DateTime moment) {
    DateTimeParts p = moment.Parts();
    if (p.year < 1601) return std::nullopt;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    st.wDayOfWeek = static_cast<WORD>(moment.DayOfWeek().c_encoding());
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    st.wMilliseconds = static_cast<WORD>(p.millisecond);
    return st;
}

std::optional<DateTime> FromSystemTime(const SYSTEMTIME& st) {
    return DateTime::FromParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

bool HasTzSpecificLocalTimeToSystemTime() {
    return SystemConversion() != nullptr;
}

std::optional<SYSTEMTIME> LocalToUtcBySystem(DateTime local, const TIME_ZONE_INFORMATION& zone) {
    auto convert = SystemConversion();
    auto st = ToSystemTime(local);
    SYSTEMTIME utc;
    if (!convert || !st || !convert(&zone, &*st, &utc)) return std::nullopt;
    return utc;
}

std::optional<SYSTEMTIME> LocalToUtcByNegatedBias(DateTime local, const TIME_ZONE_INFORMATION& zone) {
    // UTC-to-local adds the biases' negation; with the biases negated it adds them, which turns
    // local into UTC. The daylight-saving decision is then taken on the local reading, which only
    // differs from the system's in the hours around a change.
    TIME_ZONE_INFORMATION negated = zone;
    negated.Bias = -zone.Bias;
    negated.StandardBias = -zone.StandardBias;
    negated.DaylightBias = -zone.DaylightBias;
    auto st = ToSystemTime(local);
    SYSTEMTIME utc;
    if (!st || !SystemTimeToTzSpecificLocalTime(&negated, &*st, &utc)) return std::nullopt;
    return utc;
}

std::optional<SYSTEMTIME> LocalToUtc(DateTime local) {
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return std::nullopt;
    return HasTzSpecificLocalTimeToSystemTime() ? LocalToUtcBySystem(local, zone)
                                                : LocalToUtcByNegatedBias(local, zone);
}

std::optional<FILETIME> LocalToUtcFileTime(DateTime local) {
    auto utc = LocalToUtc(local);
    FILETIME ft;
    if (!utc || !SystemTimeToFileTime(&*utc, &ft)) return std::nullopt;
    return ft;
}
