// The main window page ("/app_main"): the tab rail on the left when the page is at least 600
// pixels wide, else the bottom bar, and the selected tab's body. Asks before the application is
// closed by back actions. A tab's body is built when the tab is first selected. Starts the web engine
// once the board has settled. Owned by the router.
#pragma once

#include "framework/router.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AppMainController;
class BottomBar;
class QStackedWidget;
class TabRail;

class AppMainPage : public QWidget, public BackActionHandler {
    Q_OBJECT
public:
    static constexpr int kWideLayoutWidth = 600;
    static constexpr qint64 kBackPressWindowMs = 2000;
    static constexpr int kExitSnackbarMs = 4000;

    AppMainPage();

    bool isWideLayout() const;
    TabRail* rail() const { return m_rail; }
    BottomBar* bottomBar() const { return m_bottomBar; }
    QStackedWidget* bodies() const { return m_bodies; }

    bool handleBackAction() override;
    // Milliseconds of a steady clock (tests set their own).
    void setClock(std::function<qint64()> now);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectTab(int index);
    void refresh();
    // Shows the tab's body, built on its first showing.
    void showBody(int index);
    void showExitDialog();

    AppMainController* m_controller;
    TabRail* m_rail;
    BottomBar* m_bottomBar;
    QStackedWidget* m_bodies;
    QList<bool> m_built;
    std::function<qint64()> m_now;
    std::optional<qint64> m_lastBackAction;
};
