// Wraps the report-writing page and draws nothing of its own: the bus events "floating_expert" and
// "floating_amendment" open a floating panel (DragDialog) with the project's expert chat ("AI专家")
// or the report's amendment chat ("修改建议"), and either event closes whichever panel is open.
// Shares the note host's saved panel geometry and note index, read at each mount. Mounted with
// the page.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class DragDialog;

class FloatingExpert : public QWidget {
    Q_OBJECT
public:
    FloatingExpert(QWidget* child, QString projectId, QString reportId, QWidget* parent = nullptr);

    bool panelOpen() const { return m_panelOpen; }
    DragDialog* panel() const;
    std::optional<QPointF> panelPosition() const { return m_panelPosition; }
    QSizeF panelSize() const { return m_panelSize; }

    // Opens the panel of `kind` ("expert", else the amendment), or closes the open one.
    void _toggleNote(const QString& kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadGeometry();
    // The panel has gone (by either event or by itself): the note index is saved.
    void panelClosed();

    QWidget* m_child;
    QString m_projectId;
    QString m_reportId;
    std::optional<QPointF> m_panelPosition;
    QSizeF m_panelSize{300, 200};
    bool m_panelOpen = false;
    QPointer<DragDialog> m_panel;
};
