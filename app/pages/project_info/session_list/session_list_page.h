// The page of the route "/session_list", a project's AI workspace home: the greeting, the project
// name (renamed by its creator), the new-session composer, the session cards with their expand
// toggle, and the AI notice; beside them the left tab menu, or under them on a narrow window the
// foot tab menu with its side drawer; the conversation drawer while `showDrawer` is set.
// Registers the session list controller unless one is registered; all state lives there.
#pragma once

#include <QWidget>

class AttachmentStrip;
class ComposerBox;
class ExpertBox;
class FootTabCom;
class LeftTabCom;
class QLabel;
class QVBoxLayout;
class SessionListController;
struct SessionItemModel;

class SessionListPage : public QWidget {
    Q_OBJECT
public:
    explicit SessionListPage(QWidget* parent = nullptr);

    SessionListController& controller() const { return *m_controller; }
    ComposerBox* composer() const { return m_composer; }
    AttachmentStrip* attachmentStrip() const { return m_strip; }
    ExpertBox* expertBox() const { return m_expertBox; }
    // Opens `session` in the workspace with its stored answer source (else the current models).
    void openSession(const SessionItemModel& session);
    LeftTabCom* leftTab() const { return m_leftTab; }
    FootTabCom* footBar() const { return m_footBar; }
    // The foot tab menu's side drawer (90 % of the window), or nullptr while closed.
    QWidget* sideDrawer() const { return m_sideDrawer; }
    void openSideDrawer();
    void closeSideDrawer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeMenus();
    void rebuildSideDrawer();
    void placeOverlays();
    void rebuildProjectRow();
    void rebuildSessions();
    QWidget* sessionCard(const SessionItemModel& session);
    void confirmDelete(const SessionItemModel& session);

    SessionListController* m_controller;
    QWidget* m_column;
    QWidget* m_projectRow = nullptr;
    QVBoxLayout* m_projectSlot = nullptr;
    QVBoxLayout* m_sessions = nullptr;
    ComposerBox* m_composer = nullptr;
    AttachmentStrip* m_strip = nullptr;
    ExpertBox* m_expertBox = nullptr;
    QLabel* m_notice = nullptr;
    QWidget* m_main = nullptr;
    QVBoxLayout* m_mainColumn = nullptr;
    LeftTabCom* m_leftTab = nullptr;
    FootTabCom* m_footBar = nullptr;
    QWidget* m_sideDrawer = nullptr;
    QWidget* m_conversationDrawer = nullptr;
    int m_narrow = -1; // the width class the menus were built for (-1: none yet)
};
