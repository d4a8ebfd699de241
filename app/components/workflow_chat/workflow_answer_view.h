// An answer's Markdown, read-only and selectable, sized to its text up to the bubble's width; a
// wider table or code line either wraps or, where the chat asks, scrolls sideways inside the
// bubble. Loads no resources (no pictures from anywhere); links open only with http or https.
// Owned by its row.
#pragma once

#include <QTextBrowser>

struct WorkflowAnswerStyle {
    int textPx = 16;
    int maxWidth = 290;
    bool scrollsSideways = false;
};

class WorkflowAnswerView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WorkflowAnswerView(const WorkflowAnswerStyle& style, QWidget* parent = nullptr);

    // Renders `markdown`; an unchanged text is not rendered again.
    void setAnswer(const QString& markdown);
    const QString& answer() const { return m_markdown; }
    // The width the text would take unwrapped (tables, code lines), for the sideways scroll.
    int contentWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void fit();

    WorkflowAnswerStyle m_style;
    QString m_markdown;
    bool m_rendered = false;
};
