// The left tab menu of the AI pages (`LeftTabCom`): a 58-pixel column of entries (back, reports,
// chat, knowledge base, materials, spreadsheet assistant), the socket light and the notification
// entry with the unread badge, and beside it the chosen entry's panel, resizable by its handle
// and folded by its collapse tab. The "excel" entry asks for the management password. Each page
// showing the menu owns its own instance.
#pragma once

#include "framework/subject.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;
class UnreadBadge;

class LeftTabCom : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 58;
    static constexpr double kInitialPanelWidth = 500;

    LeftTabCom(const QString& projectId, const QString& type, QWidget* parent = nullptr);

    // The menu's state (`LeftTabState`).
    const QString& leftTabKey() const { return m_leftTabKey; }
    double panelWidth() const { return m_panelWidth; }
    // The panel's width as shown: its width, bounded by the window's room right of the column.
    int shownPanelWidth() const;
    bool socketConnected() const { return m_socketConnected; }
    const QString& unreadCount() const { return m_unreadCount; }
    // The unread count has come (or failed to): the badge shows what it will show.
    bool unreadCountLoaded() const { return m_unreadCountLoaded; }
    const Json& fileWriteList() const { return m_fileWriteList; }
    // The panel shown, or nullptr.
    QWidget* panel() const { return m_panel; }

    // Chooses `key`, or clears the choice when it is chosen; then the key's own step.
    void changeLeftTab(const QString& key);
    // "返回上一页".
    void back();
    // A proposed panel width: taken only within 0 to the window's width minus 60.
    void widthChange(double proposed);
    // The collapse tab: back to 500 when wider, else the panel closes.
    void collapse();
    QCoro::Task<void> getFileWriteList();
    QCoro::Task<void> getUnReadCount();
    // Whether a width may become the panel's, for a window `windowWidth` wide.
    static bool widthAccepted(double width, int windowWidth);

signals:
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reloads the session list (when it is open below) and goes back one route.
    void backToSessionList();
    // Gives the panel its shown width (a narrower window narrows it) and places it.
    void fitPanel();
    void placePanel();
    void onBus(const QString& name, const QString& data);
    void buildColumn();
    void refresh();
    void rebuildPanel();
    QWidget* entry(const QString& key, const QString& title, const QString& glyph);
    QWidget* notificationEntry();
    QWidget* reportPanel();
    void openPasswordDialog();

    QString m_projectId;
    QString m_type;
    QString m_leftTabKey = QStringLiteral("chat");
    double m_panelWidth = kInitialPanelWidth;
    bool m_socketConnected = false;
    QString m_unreadCount = QStringLiteral("0");
    bool m_unreadCountLoaded = false;
    Json m_fileWriteList = Json::array();
    Subscription m_bus;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_entries = nullptr;
    QHash<QString, QToolButton*> m_tabs; // the column's entries by key
    QLabel* m_light = nullptr;
    QPointer<QLabel> m_lightTip; // owned by its hover wrapper
    UnreadBadge* m_badge = nullptr;
    QWidget* m_panelArea = nullptr;
    QWidget* m_panel = nullptr;
    QString m_panelKey;
    int m_reportWidth = 0; // the width the report cards were laid out for
    QPointer<QWidget> m_watchedWindow;
};
