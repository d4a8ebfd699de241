// The workspace's side of the code cards: a card built while the last message answers opens the
// preview (bus event "open_sandbox"), a tapped card shows its code in the preview's code tab. It
// looks the workspace controller up and never creates one: without an open workspace (the report
// writer's text preview) the cards do nothing. Stateless; one instance per process.
#pragma once

#include "components/chat/answer_body.h"

class WorkspaceCodeCards : public CodeCardHost {
public:
    static WorkspaceCodeCards& instance();

    void codeCardBuilt(const Json& code, int index) override;
    void codeCardTapped(const Json& code) override;

    // Makes the text preview view (the expert full view) draw the cards of message `index` and
    // hand their taps here; its other links open through SafeLink (http, https, mailto).
    static void installInTextPreview(int index);
};
