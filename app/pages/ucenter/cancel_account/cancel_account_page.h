// The account cancellation page ("/cancel_account", "注销账号"): the checks made before a deletion,
// the agreement and "申请注销", enabled only while the agreement is ticked. Works on the route's
// CancelAccountLogic; owned by the router.
#pragma once

#include <QWidget>

class CancelAccountLogic;
class QCheckBox;
class QPushButton;
struct DeletionStep;

class CancelAccountPage : public QWidget {
    Q_OBJECT
public:
    explicit CancelAccountPage(QWidget* parent = nullptr);

    CancelAccountLogic* logic() const { return m_logic; }
    QCheckBox* agreementBox() const { return m_box; }
    QWidget* agreementRow() const { return m_row; }
    QPushButton* applyButton() const { return m_apply; }

private:
    QWidget* _buildStepItem(const DeletionStep& step, int number);
    void refresh();

    CancelAccountLogic* m_logic;
    QCheckBox* m_box;
    QWidget* m_row;
    QPushButton* m_apply;
};
