// The single-choice dialog "请选择添加到的层级" shared by the message card, the selection toolbar
// and the preview pane: "核心知识层" (preselected), "专项知识层", "支撑知识层" and "确定".
#pragma once

#include <QCoroTask>
#include <QWidget>

class QButtonGroup;

namespace layer_dialog {

// The chosen level 1, 2 or 3; 0 when the dialog was closed without "确定".
QCoro::Task<int> chooseLayer();

} // namespace layer_dialog

// The dialog's content (shown by chooseLayer; tests drive it directly).
class LayerDialog : public QWidget {
    Q_OBJECT
public:
    explicit LayerDialog(QWidget* parent = nullptr);
    // The level of the chosen option: 1, 2 or 3 (1 for anything else).
    int level() const;

signals:
    void confirmed(int level);
    void closeRequested();

private:
    QButtonGroup* m_options;
};
