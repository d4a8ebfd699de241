#include "chat_scenes.h"

std::vector<RouteEntry> chatScenes()
{
    return {};
}
