/*
 * Reads the Windows local time to the millisecond; parts that FromParts rejects become 30 December
 * 1899.
 */
#include "core/DateTime.h"

#include <windows.h>

DateTime SystemLocalTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return DateTime::FromParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds)
        .value_or(DateTime{});
}
