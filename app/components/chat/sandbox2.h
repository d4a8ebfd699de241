// The preview pane of the chat panels (expert, amendment, knowledge base, report chat): the shared
// Sandbox whose back arrow is a setting, adding code with an integer `active` flag, and taking
// every pinch and drag that starts on it, so the window hosting the panel neither moves nor
// scales. Built by its panel at each rebuild while the pane shows.
#pragma once

#include "components/chat/sandbox.h"

class Sandbox2 : public Sandbox {
    Q_OBJECT
public:
    Sandbox2(PreviewController& preview, ScrollFollower& scroll, QString projectId, bool backArrow = false,
        QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
