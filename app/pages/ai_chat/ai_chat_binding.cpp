/*
 * Registers a factory; the tag is read when dependencies() runs, not when the controller is built.
 */
#include "pages/ai_chat/ai_chat_binding.h"

#include "config/get_tags.h"
#include "framework/registry.h"
#include "pages/ai_chat/ai_chat_controller.h"

void AiChatBinding::dependencies()
{
    Registry::instance().lazyPut<AiChatController>(
        [] { return std::make_unique<AiChatController>(); }, {.tag = velmora_common::GetTags::lastChatTag()});
}
