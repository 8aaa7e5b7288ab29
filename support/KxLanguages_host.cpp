// The native build has no system user-interface language; it stands in with US English.
#include "support/KxLanguages.h"

int32_t SystemUiLanguage() {
    return 0x0409;
}
