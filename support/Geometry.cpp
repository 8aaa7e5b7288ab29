#include "support/Geometry.h"

Rect CentredRect(const Rect& area, Size size) {
    // Integer division truncates toward zero, also for the negative gap of a large form.
    return Rect{0, 0, size.width, size.height}.MovedTo(area.left + (area.Width() - size.width) / 2,
                                                       area.top + (area.Height() - size.height) / 2);
}
