// The chat panels' side of the code cards: every card drawn writes its code into the panel's
// preview data, and one drawn in the last message while a reply runs fires "open_sandbox"; a tap
// shows the tapped code on the preview tab. One per panel, owned by its view.
#pragma once

#include "components/chat/answer_body.h"

#include <QPointer>

class ChatEngine;
class PreviewController;

class PanelCodeCards : public CodeCardHost {
public:
    PanelCodeCards(ChatEngine* engine, PreviewController* preview);

    void codeCardBuilt(const Json& code, int index) override;
    void codeCardTapped(const Json& code) override;

private:
    QPointer<ChatEngine> m_engine;
    QPointer<PreviewController> m_preview;
};
