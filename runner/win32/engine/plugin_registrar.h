// What a native plug-in sees of the engine: the registrar it is registered through.
#pragma once

#ifdef ENGINE_EMBEDDING_IMPLEMENTATION
#define ENGINE_EXPORT __declspec(dllexport)
#else
#define ENGINE_EXPORT
#endif

extern "C" {

typedef struct EnginePluginRegistrar* EnginePluginRegistrarRef;

// Opens a named channel between the plug-in and the application.
ENGINE_EXPORT void EnginePluginRegistrarAddChannel(EnginePluginRegistrarRef registrar, const char* channel);
}
