// The editor's formatting strip: bold, italic, underline, strikethrough, text and background
// colour, the four alignments, heading level, link, undo and redo, then "插入表格" and
// "插入图片". Scrolls horizontally, its scroll bar always shown, showing whole buttons only (SideScrollRow).
// Owned by MarkdownPage.
#pragma once

#include "components/common/side_scroll_row.h"
#include "components/line_icons/line_icons.h"

#include <functional>

class EditorController;
class QComboBox;
class QToolButton;

class MarkdownToolbar : public SideScrollRow {
    Q_OBJECT
public:
    MarkdownToolbar(EditorController* editor, std::function<void()> insertTable, std::function<void()> insertImage,
        QWidget* parent = nullptr);

    // The button with this tooltip (tests and screenshots).
    QToolButton* button(const QString& tooltip) const;

private:
    QToolButton* addButton(const QString& text, const QString& tooltip, std::function<void()> action);
    QToolButton* addIconButton(LineIcons::Kind icon, const QString& tooltip, std::function<void()> action);
    QToolButton* addToggle(const QString& text, const QString& tooltip, const char* key);
    void pickColor(const char* key);
    void askLink();
    void refresh();

    EditorController* m_editor;
    QWidget* m_strip;
    QComboBox* m_heading = nullptr;
    std::vector<std::pair<QToolButton*, const char*>> m_toggles;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
};
