#pragma once
// The engine's floating button: the shared window (common/floatbutton) in its engine build, asking the
// engine's host (EngineHost.h) for the manager window and the statistics, so that the engine's tests
// see what the button asks for.

#include "common/floatbutton/FloatButtonHtmlWindow.h"

namespace pl {

FloatButtonServices EngineFloatButtonServices();

// A new engine button (one reference, the caller's), or E_OUTOFMEMORY.
HRESULT CreateEngineFloatButton(FloatButtonHtmlWindow** button);

}  // namespace pl
