// Reading the window handle from the helper's command line. Free of the standard library and of
// Windows headers, so the helper stays tiny and the rules are tested natively.
#pragma once

#include <cstdint>

namespace bringwindow {

// Copies the first argument after the program name into buffer (at most capacity - 1 characters,
// always terminated): arguments are separated by blanks and double quotes group blanks into an
// argument (the quotes themselves are dropped). False when it does not fit; buffer is then empty.
bool FirstArgument(const wchar_t* commandLine, wchar_t* buffer, int capacity);

// Leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$" or "0x".
// Anything else, an empty text or a value outside the signed 32-bit range gives 0.
int32_t ToInt32OrZero(const wchar_t* text);

} // namespace bringwindow
