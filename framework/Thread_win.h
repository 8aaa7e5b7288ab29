// The framework's names for the worker threads (support/Thread_win.h); the application object is
// the main thread they hand work to.
#pragma once

#include "support/Thread_win.h"

namespace fw {
using win::FunctionThread;
using win::Thread;
} // namespace fw
