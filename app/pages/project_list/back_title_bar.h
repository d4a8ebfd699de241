// The 44-pixel title bar of the project pages opened on top of the main window: a back button at
// the left (closes the page without a result) and the centred bold title. Owned by its page.
#pragma once

#include <QWidget>

class QPushButton;

class BackTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit BackTitleBar(const QString& title, QWidget* parent = nullptr);

    QPushButton* backButton() const { return m_back; }

private:
    QPushButton* m_back;
};
