// Registers the conversation controller lazily under the newest chat tag when "/ai_chat" is
// pushed; the page and the review form find it there. It leaves with the route.
#pragma once

#include "framework/binding.h"

class AiChatBinding : public Binding {
public:
    void dependencies() override;
};
