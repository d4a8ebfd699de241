// The preview pane of the chat panels (expert, amendment, knowledge base, report chat): the shared
// Sandbox whose back arrow is a setting, adding code with an integer `active` flag, and taking
// every pinch and drag that starts on it, so the window hosting the panel neither moves nor
// scales. Built by its panel at each rebuild while the pane shows.
#pragma once

#include "components/chat/sandbox.h"

#include <QPointer>
#include <string>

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

// A panel's pane in step with its preview data: built while the pane shows, built again for a new
// code or tab, dropped (later: the change may come from the pane's own buttons) when hidden.
class Sandbox2Holder {
public:
    // `backArrow`: the pane's "‹" opens the right drawer (the report chat).
    explicit Sandbox2Holder(bool backArrow = false)
        : m_backArrow(backArrow)
    {
    }

    // The pane after the preview's change (null while hidden); the caller places it.
    Sandbox2* sync(PreviewController& preview, ScrollFollower& scroll, const QString& projectId, QWidget* parent);
    Sandbox2* pane() const { return m_pane; }

private:
    QPointer<Sandbox2> m_pane;
    std::string m_shown; // the code and tab the pane was built with
    bool m_backArrow = false;
};
