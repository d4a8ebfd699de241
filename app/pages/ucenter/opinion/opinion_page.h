// The feedback page ("/opinion", "意见反馈"): the text (500 characters at most), the image strip
// with its add tile, and "提交反馈". Works on the route's OpinionLogic; owned by the router.
#pragma once

#include <QWidget>

class OpinionLogic;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QLabel;

class OpinionPage : public QWidget {
    Q_OBJECT
public:
    explicit OpinionPage(QWidget* parent = nullptr);

    OpinionLogic* logic() const { return m_logic; }
    QPlainTextEdit* field() const { return m_field; }
    QWidget* addTile() const { return m_add; }
    // The image tiles, in order.
    QList<QWidget*> imageTiles() const;
    QPushButton* submitButton() const { return m_submit; }

private:
    void refresh();

    OpinionLogic* m_logic;
    QPlainTextEdit* m_field;
    QLabel* m_counter;
    QHBoxLayout* m_strip;
    QWidget* m_add;
    QPushButton* m_submit;
};
