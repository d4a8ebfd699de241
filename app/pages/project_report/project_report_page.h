// The report page (route "/file_write"): the outline pane, the editor pane and the chat pane side
// by side with two drag handles, inside the floating expert host. Registers its controller
// `ProjectReportLogic` (and the outline reload the amendment panel asks for) when built and
// rebuilds pane by pane on the controller's update ids. The chat pane comes from a factory (the
// report chat's view unless a test installs another; none leaves the pane empty).
#pragma once

#include <QWidget>
#include <functional>

class ProjectReportLogic;
class ReportOutlinePane;
class ReportEditorPane;
class ReportHandle;
class QLabel;

class ProjectReportPage : public QWidget {
    Q_OBJECT
public:
    // Builds a pane's content for the page's controller.
    using PaneFactory = std::function<QWidget*(ProjectReportLogic& logic, QWidget* parent)>;

    explicit ProjectReportPage(QWidget* parent = nullptr);
    ~ProjectReportPage() override;

    ProjectReportLogic* logic() const { return m_logic; }
    ReportOutlinePane* outlinePane() const { return m_left; }
    ReportEditorPane* editorPane() const { return m_center; }
    QWidget* chatPane() const { return m_right; }
    ReportHandle* leftHandle() const { return m_leftHandle; }
    ReportHandle* rightHandle() const { return m_rightHandle; }
    // The width the three panes share (the page's width less the two handles).
    double availableWidth() const;

    // The chapter chat (right pane).
    static void setChatPaneFactory(PaneFactory factory);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fullBuild();
    void placePanes();
    void buildChatPane();
    // The width the chat asks for (more beside its open preview or drawer).
    int chatLeast() const;

    ProjectReportLogic* m_logic = nullptr;
    QWidget* m_panes = nullptr; // inside the floating expert host; the panes are placed by hand
    ReportOutlinePane* m_left = nullptr;
    ReportHandle* m_leftHandle = nullptr;
    ReportEditorPane* m_center = nullptr;
    ReportHandle* m_rightHandle = nullptr;
    QWidget* m_right = nullptr;
    int m_chatLeast = -1; // the chat's least width the panes were last placed for
    QWidget* m_chat = nullptr;
};

// One drag handle (4 wide): grey while hovered or dragged; reports the drag distance.
class ReportHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 4;

    ReportHandle(ProjectReportLogic& logic, bool left, QWidget* parent);
    void refresh();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ProjectReportLogic& m_logic;
    const bool m_left;
    double m_startX = 0;
    double m_startA = 0;
    double m_startB = 0;
};
