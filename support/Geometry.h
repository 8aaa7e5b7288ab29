// Points, sizes and rectangles in pixels, shared by the window utilities and the framework. Design
// sizes at 96 dpi have their own type beside the controls' arguments (fw::Bounds).
#pragma once

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Edges with right and bottom exclusive, as in Win32.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool Intersects(const Rect& r) const {
        return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }
    // The same size with its top-left corner at (x, y).
    Rect MovedTo(int x, int y) const { return Rect{x, y, x + Width(), y + Height()}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A size centred in an area; the offsets truncate toward zero, so a size larger than the area gets
// offsets before the area's corner (-3 / 2 is -1).
Rect CentredRect(const Rect& area, Size size);
