// The page of the route "/session_list", a project's AI workspace home: the greeting, the project
// name (renamed by its creator), the new-session composer, the session cards with their expand
// toggle, and the AI notice. Registers the session list controller unless one is registered; all
// state lives there.
#pragma once

#include <QWidget>

class ComposerBox;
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
    // Opens `session` in the workspace with its stored answer source (else the current models).
    void openSession(const SessionItemModel& session);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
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
    QLabel* m_notice = nullptr;
};
