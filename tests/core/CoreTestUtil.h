// Helpers shared by the timer-core tests.
#pragma once

#include "core/DateTime.h"

#include <cstdio>
#include <ostream>

// A moment from its parts; the parts must be valid.
inline DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, ms);
}

// GoogleTest prints moments readably in failure messages.
inline void PrintTo(const DateTime& t, std::ostream* os) {
    DateTimeParts p = t.Parts();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    *os << text;
}
