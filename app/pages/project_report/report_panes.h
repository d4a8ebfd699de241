// The outline pane (back, title, six report tools, the outline tree) and the editor pane (the
// chapter's Markdown editor with its header) of the report page. Each refreshes from the page's
// controller on its own update id.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class ElidedLabel;
class ProjectReportLogic;
class MarkdownPage;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace report_outline {
class Tree;
}

class ReportOutlinePane : public QWidget {
    Q_OBJECT
public:
    ReportOutlinePane(ProjectReportLogic& logic, QWidget* parent);

    void refresh();
    report_outline::Tree* tree() const { return m_tree; }
    // The tool with that key: "amend" (文档修改), "import" (已有文章), "outline" (大纲生成), "points"
    // (写作要点), "autoWrite" (自动撰写) or "export" (导出).
    QWidget* tool(const QString& key) const;
    QWidget* veil() const { return m_veil; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTool(const QString& key, const QString& label, const QString& tip, const QString& glyph);
    void runTool(const QString& key, bool fromIcon);
    void onMenu(const QString& kind);
    void openWritingPoints();
    void openPromptEditor();
    void refreshPulse();
    void placeVeil();

    ProjectReportLogic& m_logic;
    QLabel* m_title = nullptr;
    QWidget* m_toolbar = nullptr;
    QScrollArea* m_treeArea = nullptr;
    report_outline::Tree* m_tree = nullptr;
    QWidget* m_veil = nullptr;
    QWidget* m_pulse = nullptr;
    QVariantAnimation m_pulseAnimation;
};

class ReportEditorPane : public QWidget {
    Q_OBJECT
public:
    ReportEditorPane(ProjectReportLogic& logic, std::function<double()> available, QWidget* parent);

    void refresh();
    // Given way to the other panes: only the toggle shows.
    void setGivenWay(bool givenWay);
    QToolButton* toggle() const { return m_toggle; }
    ElidedLabel* chapterTitle() const { return m_chapter; }
    QPushButton* amendmentChip() const { return m_chip; }
    MarkdownPage* editor() const { return m_editor; }
    QWidget* veil() const { return m_veil; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ProjectReportLogic& m_logic;
    QToolButton* m_toggle = nullptr;
    ElidedLabel* m_chapter = nullptr;
    QPushButton* m_chip = nullptr;
    MarkdownPage* m_editor = nullptr;
    QWidget* m_veil = nullptr;
};
