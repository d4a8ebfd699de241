/*
 * Expands the one plug-in list twice, first into C declarations and then into registration calls,
 * so both stay in step and keep the list's order.
 */
#include "native_plugins.h"

#include "frame_kit/frame_kit.h"
#include "plugins/plugin_list.h"

#define TAVRIX_DECLARE_PLUGIN(id) void id##_register(EnginePluginRegistrarRef registrar);
extern "C" {
TAVRIX_NATIVE_PLUGINS(TAVRIX_DECLARE_PLUGIN)
}

void RegisterNativePlugins(EngineRef engine)
{
    RegisterWindowFramePlugin(EngineGetPluginRegistrar(engine, "window_frame"));
#define TAVRIX_REGISTER_PLUGIN(id) id##_register(EngineGetPluginRegistrar(engine, #id));
    TAVRIX_NATIVE_PLUGINS(TAVRIX_REGISTER_PLUGIN)
#undef TAVRIX_REGISTER_PLUGIN
}
