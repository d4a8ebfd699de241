// Stand-in for one native plug-in library (PLUGIN_ID names it): its registration opens the
// plug-in's channel "tavrix/<id>" through the registrar the engine handed out.
#include "engine/plugin_registrar.h"

#define TAVRIX_TEXT(x) #x
#define TAVRIX_STRING(x) TAVRIX_TEXT(x)
#define TAVRIX_ENTRY_NAME(id) id##_register
#define TAVRIX_ENTRY(id) TAVRIX_ENTRY_NAME(id)

extern "C" __declspec(dllexport) void TAVRIX_ENTRY(PLUGIN_ID)(EnginePluginRegistrarRef registrar)
{
    EnginePluginRegistrarAddChannel(registrar, "tavrix/" TAVRIX_STRING(PLUGIN_ID));
}
