// Portable part of the base form: the font character set a language needs.
#pragma once

// CHINESEBIG5_CHARSET for Chinese and Traditional Chinese, SHIFTJIS_CHARSET for Japanese,
// GB2312_CHARSET for Simplified Chinese, DEFAULT_CHARSET for every other language identifier.
int CharsetForLanguage(int langId);
