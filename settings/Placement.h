// Where a restored window may go: on a work area of a monitor that is there now.
#pragma once

#include "settings/AppIni.h"

#include <vector>

// wanted unchanged when it lies wholly on the given work areas (or none is known). Otherwise the
// work area it overlaps most (the nearest when it overlaps none) takes it: shrunk to fit, then
// moved inside. A size of zero or less is no size: fallbackSize takes its place first.
PlacementRect KeepOnWorkArea(PlacementRect wanted, const std::vector<PlacementRect>& workAreas,
                             const PlacementRect& fallbackSize);
