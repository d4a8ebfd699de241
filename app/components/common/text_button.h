// A flat push button with the hand cursor that asks for the width of its text and icon, not the
// style's 80-pixel minimum, so that a row of them fits a narrow pane. Owned by its parent.
#pragma once

#include <QPushButton>

class TextButton : public QPushButton {
    Q_OBJECT
public:
    explicit TextButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
