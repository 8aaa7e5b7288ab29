// Local wall-clock moments to UTC, for the waitable timers (the only place that sees UTC).
#pragma once

#include "core/DateTime.h"

#include <windows.h>

#include <optional>

// By the daylight-saving rule of the moment's own date. nullopt when the system cannot convert
// it (before 1601, or the time-zone query fails).
std::optional<SYSTEMTIME> LocalToUtc(DateTime local);
// The same as a FILETIME: what SetWaitableTimer takes as an absolute due time.
std::optional<FILETIME> LocalToUtcFileTime(DateTime local);

// The two ways of converting within a given zone. The first is TzSpecificLocalTimeToSystemTime,
// looked up in kernel32.dll (nullopt where the system lacks it); the second, for such systems,
// runs the UTC-to-local conversion with the three biases negated. Exposed for tests.
bool HasTzSpecificLocalTimeToSystemTime();
std::optional<SYSTEMTIME> LocalToUtcBySystem(DateTime local, const TIME_ZONE_INFORMATION& zone);
std::optional<SYSTEMTIME> LocalToUtcByNegatedBias(DateTime local, const TIME_ZONE_INFORMATION& zone);

std::optional<SYSTEMTIME> ToSystemTime(DateTime moment);
std::optional<DateTime> FromSystemTime(const SYSTEMTIME& st);
