// The curved bottom navigation bar of the narrow main window: the tab icons on a card-coloured
// bar whose selected tab rises in a round button, with the unread badge. Owned by the main
// window page.
#pragma once

#include <QWidget>

class AppMainController;
class TabItem;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 75;

    explicit BottomBar(AppMainController* controller, QWidget* parent = nullptr);

    void refresh();
    TabItem* item(int index) const { return m_items.value(index); }

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeItems();
    QPointF slotCentre(int index) const;

    AppMainController* m_controller;
    QList<TabItem*> m_items;
};
