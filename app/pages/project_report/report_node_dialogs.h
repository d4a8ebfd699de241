// The outline node dialogs of the report page: add a node ("添加名称"), rename it ("编辑节点名称")
// and the delete confirmation ("确认删除!"). The name dialogs close themselves once the outline
// was saved; a refused save leaves them open.
#pragma once

#include <QWidget>

class ProjectReportLogic;
class QLineEdit;
class QPushButton;

class ReportNodeDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };

    ReportNodeDialog(ProjectReportLogic& logic, Kind kind, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* submitButton() const { return m_submit; }

private:
    void submit();

    ProjectReportLogic& m_logic;
    const Kind m_kind;
    QLineEdit* m_name = nullptr;
    QPushButton* m_submit = nullptr;
    bool m_busy = false;
};

namespace report_node_dialogs {

void openAdd(ProjectReportLogic& logic);
void openEdit(ProjectReportLogic& logic);
void openDelete(ProjectReportLogic& logic);

} // namespace report_node_dialogs
