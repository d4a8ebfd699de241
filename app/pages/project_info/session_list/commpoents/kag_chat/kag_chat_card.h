// The card of one message of the question answering: a question bubble (a blue "p" badge, the
// text as typed and, when its answer failed, "发送失败" with "重新发送"), or an answer with its steps flow, Markdown
// body, waiting row, file chip and action bar ("复制" unless the answer failed, "添加知识库"). It stores nothing:
// refresh() draws the record and the dialog's flags again, re-laying only what changed. Owned by the dialog.
#pragma once

#include "utils/json.h"
#include <QWidget>

class AnswerBody;
class KagStepsFlow;
class QLabel;
class QPushButton;
class QTextBrowser;
class KagFileChip;

namespace kag_chat_card {

inline constexpr int kMaxWidth = 712;

// The action bar shows on an answer while no exchange runs, on the last card or the hovered one.
bool actionBarVisible(bool busy, bool isLast, bool hovered);

} // namespace kag_chat_card

class KagChatCard : public QWidget {
    Q_OBJECT
public:
    KagChatCard(int index, bool question, QWidget* parent = nullptr);

    // Draws `record`; `waiting` shows the waiting row, `actions` the action bar.
    void refresh(const Json& record, bool waiting, bool actions);

    int index() const { return m_index; }
    AnswerBody* answerBody() const { return m_body; }
    KagStepsFlow* steps() const { return m_steps; }
    QWidget* waitingRow() const { return m_waiting; }
    KagFileChip* fileChip() const { return m_chip; }
    QWidget* actionBar() const { return m_actions; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* addButton() const { return m_add; }
    QString questionText() const;
    // An answer asks for its design width; the list narrows it where it has less.
    QSize sizeHint() const override;

signals:
    void copyRequested(const QString& text);
    void addKnowledgeRequested(const QString& text);
    void downloadRequested(const QString& content, const QString& name);
    void hoverChanged(int index, bool hovered);
    void selectionTextChanged(const QString& text);
    void resendRequested(int index); // a failed question's "重新发送"

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildQuestion();
    void buildAnswer();
    // The answer shown, read when an action asks for it.
    QString answerText() const;

    int m_index;
    bool m_question;
    Json m_file;
    QTextBrowser* m_text = nullptr;
    KagStepsFlow* m_steps = nullptr;
    AnswerBody* m_body = nullptr;
    QWidget* m_waiting = nullptr;
    KagFileChip* m_chip = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_unsent = nullptr; // a failed question's mark
};

// The generated file: its name with the state mark, "文件类型：" and the type, and a download
// button unless the file is still being made.
class KagFileChip : public QWidget {
    Q_OBJECT
public:
    explicit KagFileChip(QWidget* parent = nullptr);

    void setFile(const Json& file);
    QString state() const { return m_state; }
    QPushButton* downloadButton() const { return m_download; }

signals:
    void downloadRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_type;
    QString m_state;
    QPushButton* m_download;
    class KagTurnClock* m_clock;
};
