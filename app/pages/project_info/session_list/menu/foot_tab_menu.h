// The session list page's menu on narrow windows (`FootTabCom`): a bar of entries under the
// session list (back, reports, chat, knowledge base, expert chat, materials and the notification
// entry with the unread badge) and the drawer content of the chosen entry. It keeps nothing: the
// choice, the count and the report rows are the session list controller's.
#pragma once

#include <QWidget>
#include <functional>

class SessionListController;

class FootTabCom : public QWidget {
    Q_OBJECT
public:
    // `openDrawer` opens the page's drawer after an entry was chosen.
    FootTabCom(SessionListController& controller, std::function<void()> openDrawer, QWidget* parent = nullptr);

    // The drawer's content for the controller's `leftTabKey`, `width` wide.
    static QWidget* buildSideContent(SessionListController& controller, int width);

private:
    QWidget* menuItem(const QString& key, const QString& glyph);
    void tap(const QString& key);

    SessionListController& m_controller;
    std::function<void()> m_openDrawer;
};
