// The panel behind the AI button of the project conversation page. The assistant feature registers
// an AiChatPanelSlot (permanent, no tag) whose opener shows its text-optimisation panel; until one
// is registered the button opens a labelled placeholder sheet.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QObject>
#include <functional>

class AiChatPanelSlot : public QObject {
    Q_OBJECT
public:
    // Opens the panel with {"text": as typed, "pageName": the page that takes the answer back};
    // completes once the panel is open.
    using Opener = std::function<QCoro::Task<void>(Json args)>;

    explicit AiChatPanelSlot(Opener opener, QObject* parent = nullptr);

    // The registered panel, else the placeholder.
    static QCoro::Task<void> open(Json args);

private:
    Opener m_opener;
};
