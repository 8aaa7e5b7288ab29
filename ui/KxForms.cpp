/*
 * Maps a numeric language identifier to a font charset number; unlisted ones, such as 1033, give
 * 1.
 */
#include "ui/KxForms.h"

int CharsetForLanguage(int langId) {
    switch (langId) {
    case 4:
    case 1028:
        return 136; // CHINESEBIG5_CHARSET
    case 17:
    case 1041:
        return 128; // SHIFTJIS_CHARSET
    case 2052:
        return 134; // GB2312_CHARSET
    default:
        return 1; // DEFAULT_CHARSET
    }
}
