// Registers every native plug-in with the engine, the window-frame kit's first.
#pragma once

#include "engine/engine_embedding.h"

void RegisterNativePlugins(EngineRef engine);
