// The window-frame kit compiled into the executable. Set up before the entry point runs, it takes
// over the runner's top-level window when it is created, centres it on the work area of the
// monitor under the mouse cursor and exports its programming interface (frame_kit_api.h).
#pragma once

#include "engine/engine_embedding.h"

void RegisterWindowFramePlugin(EnginePluginRegistrarRef registrar);
