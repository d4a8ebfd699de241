// The IM side's plain white title bar: a back arrow on the left that closes the current page and
// a centred title. Owned by the page that shows it.
#pragma once

#include <QWidget>

class QLabel;

namespace velmora_common {

class TitleBar : public QWidget {
    Q_OBJECT
public:
    // A bar with the back arrow and `title`.
    static TitleBar* back(const QString& title, QWidget* parent = nullptr);

    QWidget* leftView() const { return m_left; }
    QLabel* titleView() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TitleBar(QWidget* left, QLabel* title, QWidget* parent);

    QWidget* m_left;
    QLabel* m_title;
};

} // namespace velmora_common
