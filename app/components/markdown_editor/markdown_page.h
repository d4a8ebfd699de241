// The view of one Markdown editor: an optional header, the rich-text editor and, while editable,
// the formatting toolbar. Works through the MarkdownController registered under its tag (made and
// registered here when none is, and removed again with this page).
#pragma once

#include <QWidget>

class MarkdownController;
class MarkdownToolbar;
class RichTextEditor;

class MarkdownPage : public QWidget {
    Q_OBJECT
public:
    MarkdownPage(const QString& tag, bool showHeader = false, QWidget* header = nullptr, QWidget* parent = nullptr);
    ~MarkdownPage() override;

    MarkdownController* controller() const { return m_controller; }
    RichTextEditor* editor() const { return m_editor; }
    MarkdownToolbar* toolbar() const { return m_toolbar; }

private:
    void build();

    QString m_tag;
    MarkdownController* m_controller = nullptr;
    bool m_ownsController = false;
    RichTextEditor* m_editor = nullptr;
    MarkdownToolbar* m_toolbar = nullptr;
};
