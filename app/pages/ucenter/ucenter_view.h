// The user centre, body of the main window's tab "个人中心": the profile header that leads to the
// account settings, and the menu card with the friend-request badge and the sign-out. Takes the
// registered UcenterController (registering one when none is) and removes it when it goes.
#pragma once

#include <QWidget>

class QVBoxLayout;
class UcenterController;
class UcenterHeader;

class UcenterPage : public QWidget {
    Q_OBJECT
public:
    explicit UcenterPage(QWidget* parent = nullptr);
    ~UcenterPage() override;

    UcenterController* controller() const { return m_controller; }
    UcenterHeader* header() const { return m_header; }
    // The menu's row titles, top to bottom.
    QStringList rowTitles() const;
    // The row with `title`, or nullptr.
    QWidget* row(const QString& title) const;
    // The badge's text on "我的好友", or nothing while it is hidden.
    std::optional<QString> badgeText() const;

    // What a tap on the row titled `title` does.
    static void onRowTapped(const QString& title, UcenterController* controller);

private:
    void rebuild();
    QWidget* myCard(const QString& icon, const QString& title, bool divider);

    UcenterController* m_controller;
    UcenterHeader* m_header;
    QWidget* m_card;
    QVBoxLayout* m_rows;
};
