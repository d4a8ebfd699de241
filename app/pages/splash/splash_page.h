// The introduction slides of "/spalsh": three placeholder slides with a bar of "跳过"/"上一步",
// one dot per slide and "下一页"/"完成". Owned by the router.
#pragma once

#include <QWidget>

class QPushButton;
class QStackedWidget;

class SplashPage : public QWidget {
    Q_OBJECT
public:
    SplashPage();

    int currentSlide() const;
    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }

private:
    void showSlide(int index);

    QStackedWidget* m_slides;
    QPushButton* m_left;
    QPushButton* m_right;
    QList<QWidget*> m_dots;
};
