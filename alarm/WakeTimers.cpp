#include "alarm/WakeTimers.h"

std::optional<std::wstring> PowercfgParameters(int step) {
    switch (step) {
    case 0: // wake timers allowed on mains power
        return L"-setacvalueindex scheme_current sub_sleep bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d 1";
    case 1: // and on battery
        return L"-setdcvalueindex scheme_current sub_sleep bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d 1";
    case 2: // the change takes effect
        return L"-setactive scheme_current";
    default:
        return std::nullopt;
    }
}
