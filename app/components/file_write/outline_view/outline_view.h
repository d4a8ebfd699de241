// `OutlineView`: the "大纲生成" panel of the report page. The form (mode, expert, title,
// requirements, switches, length), the outline log with the growing answer, "重新生成" and the
// start button. Holds no state: everything lives in the page's ProjectReportLogic, found in the
// registry; rebuilt on its update id "outlineView". Shown as a dialog's content.
#pragma once

#include "utils/json.h"
#include <QWidget>

class ProjectReportLogic;
class IosSwitch;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Throttle;

class OutlineView : public QWidget {
    Q_OBJECT
public:
    explicit OutlineView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {914, 600}; } // the dialog's size

    QPushButton* startButton() const { return m_start; }
    QPushButton* aiModeButton() const { return m_aiMode; }
    QPushButton* ownModeButton() const { return m_ownMode; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* wordCountField() const { return m_wordCount; }
    QWidget* wordCountRow() const { return m_wordCountRow; }
    QComboBox* expertBox() const { return m_expert; }
    QWidget* logArea() const { return m_log; }

    // The word-count rule: one leading zero of a text of two or more characters goes.
    static QString trimmedCount(const QString& text);

private:
    void build();
    void refresh();
    QWidget* formItem(QWidget* control, const QString& label, const QString& tooltip = {});
    QWidget* logItem(const Json& item, int index);
    void openOwnOutline();
    void onStart();
    void scrollToEnd();

    ProjectReportLogic* m_logic = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_aiMode = nullptr;
    QPushButton* m_ownMode = nullptr;
    QComboBox* m_expert = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_require = nullptr;
    IosSwitch* m_autoFilter = nullptr;
    IosSwitch* m_writingPoints = nullptr;
    QWidget* m_wordCountRow = nullptr;
    QLineEdit* m_wordCount = nullptr;
    QWidget* m_log = nullptr;
    QVBoxLayout* m_logLayout = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_start = nullptr;
    Throttle* m_scrollThrottle = nullptr;
};
