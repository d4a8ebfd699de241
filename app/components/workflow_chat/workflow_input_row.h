// The input row of the assistant chats: a rounded one-line field ("请输入", or "回答中..." and
// disabled while an answer is coming) and the send picture at its right, a small progress ring in
// its place while answering. Enter and the picture call `send`. Bound to an input text and a
// loading flag that the owner's "footer" (and whole) refreshes bring in. Owned by its panel or page.
#pragma once

#include "framework/rx.h"

#include <QWidget>
#include <functional>

class Controller;
class QLineEdit;
class QStackedWidget;

struct InputRowStyle {
    int sendSize = 20;
    bool tintSend = true; // drawn blue; else the picture as it stands
    QString fieldSheet = QStringLiteral(
        "QLineEdit { border: 1px solid #2578FF; border-radius: 18px; padding: 0 14px; background: white; }");
};

class WorkflowInputRow : public QWidget {
    Q_OBJECT
public:
    WorkflowInputRow(Rx<QString>& input, std::function<bool()> loading, std::function<void()> send, Controller* owner,
        const InputRowStyle& style = {}, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QWidget* sendButton() const { return m_send; }
    QWidget* progress() const { return m_progress; }
    void sync();

private:
    Rx<QString>& m_input;
    std::function<bool()> m_loading;
    QLineEdit* m_field;
    QWidget* m_send;
    QWidget* m_progress;
};
