#include "settings/Placement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stored values may be anything a 32-bit integer holds: all arithmetic is 64-bit.
struct Box {
    int64_t left, top, right, bottom;
};

Box ToBox(const PlacementRect& r) {
    return {r.left, r.top, int64_t{r.left} + r.width, int64_t{r.top} + r.height};
}

int64_t Overlap(const Box& a, const Box& b) {
    int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance between the boxes along each axis, squared and summed; 0 when they touch or overlap.
int64_t Gap(const Box& a, const Box& b) {
    int64_t dx = std::max<int64_t>({0, b.left - a.right, a.left - b.right});
    int64_t dy = std::max<int64_t>({0, b.top - a.bottom, a.top - b.bottom});
    // Clamped so that the square of a gap across the whole 32-bit range cannot overflow.
    dx = std::min<int64_t>(dx, int64_t{1} << 31);
    dy = std::min<int64_t>(dy, int64_t{1} << 31);
    return dx * dx + dy * dy;
}

} // namespace

PlacementRect KeepOnWorkArea(PlacementRect wanted, const std::vector<PlacementRect>& workAreas,
                             const PlacementRect& fallbackSize) {
    if (wanted.width <= 0) wanted.width = fallbackSize.width;
    if (wanted.height <= 0) wanted.height = fallbackSize.height;
    if (workAreas.empty()) return wanted;

    const Box box = ToBox(wanted);
    int64_t covered = 0;
    size_t best = 0;
    int64_t bestOverlap = -1, bestGap = INT64_MAX;
    for (size_t i = 0; i < workAreas.size(); ++i) {
        Box area = ToBox(workAreas[i]);
        int64_t overlap = Overlap(box, area);
        covered += overlap;
        int64_t gap = Gap(box, area);
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
            best = i;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    // A window across two monitors stays where it is, as long as no part of it is off every screen.
    if (wanted.width > 0 && wanted.height > 0 && covered == int64_t{wanted.width} * wanted.height) return wanted;

    const PlacementRect& area = workAreas[best];
    PlacementRect r = wanted;
    r.width = std::clamp(r.width, 1, std::max(area.width, 1));
    r.height = std::clamp(r.height, 1, std::max(area.height, 1));
    r.left = static_cast<int>(std::clamp<int64_t>(wanted.left, area.left, int64_t{area.left} + area.width - r.width));
    r.top = static_cast<int>(std::clamp<int64_t>(wanted.top, area.top, int64_t{area.top} + area.height - r.height));
    return r;
}
