// Any text parses as a timer line in both formats without a crash or sanitizer report, and what
// the writer makes of it is stable: parse, format, parse again, format again gives the same line.
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "support/Encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_timerline: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Damaged date parts read as "today": a fixed clock keeps every run reproducible.
    static ManualClock clock(*DateTime::FromParts(2024, 6, 15, 12, 34, 56));
    const DateTime tick = clock.Current();

    std::wstring line = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TLineFormat& format : {kLineFormat1, kLineFormat2}) {
        TTimerRecord first = ParseTimerLine(line, format);
        std::wstring written = FormatTimerLine(first);
        TTimerRecord again = ParseTimerLine(written, kLineFormat2);
        Check(FormatTimerLine(again) == written, "format of the re-parse differs");
        Check(written.size() >= 46 && written.compare(46, kLabelTag.size(), kLabelTag) == 0,
              "fixed columns are not 46 wide");
        Check(!ContainsTagText(again.Label) && !ContainsTagText(again.Sound) && !ContainsTagText(again.Window),
              "a tag text survived the writer");
        Check(again.VolumeLevel >= 0 && again.VolumeLevel <= 100 && again.OnZeroOccurs >= 0 && again.OnZeroOccurs <= 9,
              "number out of range");

        // The arithmetic the engine runs on every parsed line must not overflow or hang.
        TTimerRecord armed = first;
        ArmTimer(armed, tick);
        Check(!armed.IsDateTimeTimer() || armed.OnZeroOccurs < 1 || armed.OnZeroOccurs > 6 || armed.AlarmTime > tick,
              "a recurring timer was not moved past the tick");
        PauseTimer(armed, tick);
        RestartAfterZero(armed, tick);
        CalendarDifference(first.AlarmTime, tick);
        DurationText(first.CountdownSeconds);
        FormatTimerLine(armed);
    }
    return 0;
}
