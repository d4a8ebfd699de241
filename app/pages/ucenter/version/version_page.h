// The version page ("/version"): the application's icon, the installed version and the row
// "检查新版本". Registers its VersionLogic; owned by the router.
#pragma once

#include <QWidget>

class QLabel;
class VersionLogic;

class VersionPage : public QWidget {
    Q_OBJECT
public:
    explicit VersionPage(QWidget* parent = nullptr);

    VersionLogic* logic() const { return m_logic; }
    QLabel* versionLabel() const { return m_version; }
    QWidget* checkRow() const { return m_check; }

private:
    VersionLogic* m_logic;
    QLabel* m_version;
    QWidget* m_check;
};
