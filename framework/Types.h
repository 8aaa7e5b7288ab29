// Plain value types shared by the framework's portable and Win32 halves.
#pragma once

#include "support/Geometry.h"

#include <cstdint>
#include <string>

namespace fw {

// Geometry after creation is in pixels (support/Geometry.h).
using ::CentredRect;
using ::Point;
using ::Rect;
using ::Size;

// Position and size of a control or form at 96 dpi, for the controls' arguments and FormOptions;
// scaled with ScaleValue when the window is made.
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};

// A colour as 0x00BBGGRR (a Windows colour value), or a system colour as 0xFF0000nn with nn the
// GetSysColor index.
using Color = uint32_t;
constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The colour written as #RRGGBB.
constexpr Color RgbHex(uint32_t rrggbb) {
    return Rgb((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}
constexpr Color SystemColor(int index) {
    return 0xFF000000u | static_cast<Color>(index);
}
constexpr bool IsSystemColor(Color c) {
    return (c & 0xFF000000u) == 0xFF000000u;
}

namespace colors {
constexpr Color Black = Rgb(0, 0, 0);
constexpr Color White = Rgb(255, 255, 255);
constexpr Color Silver = Rgb(192, 192, 192);
constexpr Color Gray = Rgb(128, 128, 128);
constexpr Color Maroon = Rgb(128, 0, 0);
constexpr Color Blue = Rgb(0, 0, 255);
constexpr Color Menu = SystemColor(4);
constexpr Color Window = SystemColor(5);
constexpr Color MenuText = SystemColor(7);
constexpr Color WindowText = SystemColor(8);
constexpr Color Highlight = SystemColor(13);
constexpr Color HighlightText = SystemColor(14);
constexpr Color BtnFace = SystemColor(15);
constexpr Color BtnShadow = SystemColor(16);
constexpr Color GrayText = SystemColor(17);
constexpr Color BtnText = SystemColor(18);
constexpr Color BtnHighlight = SystemColor(20);
constexpr Color InfoText = SystemColor(23);
constexpr Color InfoBk = SystemColor(24);
constexpr Color HotLight = SystemColor(26);
constexpr Color MenuHilight = SystemColor(29);
constexpr Color MenuBar = SystemColor(30);
} // namespace colors

// What a modal form returns; the values are those the program's dialogs compare against.
enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Close = 8 };

enum class MouseButton { Left, Right, Middle };

struct ShiftState {
    bool shift = false, ctrl = false, alt = false;
    bool Any() const { return shift || ctrl || alt; }
    friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

// Font style bits, combined with |.
enum FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// A font as the forms describe it. size (points) wins when it is not 0; otherwise height is the
// pixel height at 96 dpi (negative: character height, as LOGFONT), scaled when the font is made.
struct FontSpec {
    std::wstring name = L"Tahoma";
    int height = -11;
    int size = 0;
    unsigned style = Regular;
    int charset = 1; // DEFAULT_CHARSET
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Virtual-key codes the portable code names (the same numbers as Windows').
namespace keys {
constexpr unsigned Back = 0x08, Tab = 0x09, Enter = 0x0D, Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22,
                   End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D,
                   Delete = 0x2E, F1 = 0x70, F12 = 0x7B, F24 = 0x87;
}

} // namespace fw
