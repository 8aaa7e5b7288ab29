// The framework's name for the kernel-handle owner (support/Handles_win.h).
#pragma once

#include "support/Handles_win.h"

namespace fw {
using win::KernelHandle;
} // namespace fw
