// The application's confirm dialog: a title, a content and a right-aligned row of a cancel and a
// confirm button whose presses run the caller's callbacks (the callbacks close the dialog). Only
// the content scrolls when the window caps the dialog; the title and the buttons stay in sight.
// `showConfirm` builds the view; the caller shows it (Router::dialog) and owns it until then.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

struct ConfirmOptions {
    std::optional<QString> title;
    QWidget* titleWidget = nullptr; // used when no title is given; taken over by the dialog
    std::optional<QString> content;
    QWidget* contentWidget = nullptr; // used when no content is given; hides the buttons
    QWidget* footerWidget = nullptr; // the caller's own buttons, below the content; taken over
    std::optional<QString> cancel; // default "取消"
    std::optional<QString> confirm; // default "确定"
    bool noCancel = false;
    bool noConfirm = false;
    std::function<void()> onCancel;
    std::function<void()> onConfirm;
    std::optional<QColor> backgroundColor; // default: the theme's window colour
};

class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmDialog(ConfirmOptions options, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

// Builds the confirm dialog (see ConfirmDialog).
ConfirmDialog* showConfirm(ConfirmOptions options);
