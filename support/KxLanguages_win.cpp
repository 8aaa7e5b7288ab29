/*
 * Asks Windows for the system's user-interface language, not the user's.
 */
#include "support/KxLanguages.h"

#include <windows.h>

int32_t SystemUiLanguage() {
    return GetSystemDefaultUILanguage();
}
