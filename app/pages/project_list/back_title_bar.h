// The 44-pixel title bar of the pages opened on top of the main window: a back button at the left
// (closes the page without a result unless the page sets another action, which the user's back
// action then takes too) and the centred bold title, in the current theme. Owned by its page.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class BackTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit BackTitleBar(const QString& title, QWidget* parent = nullptr);

    QPushButton* backButton() const { return m_back; }
    // Replaces the back button's action (by default Router::back()).
    void setOnBack(std::function<void()> onBack);

private:
    QPushButton* m_back;
    std::function<void()> m_onBack;
};
