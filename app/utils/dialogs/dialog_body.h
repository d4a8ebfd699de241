// The scrolling body of a dialog: it asks for its content's whole size (height-for-width where
// the content has it), so the dialog takes the content's size and the body scrolls only when the
// window caps the dialog below it; never sideways. Sliders, spin boxes and combo boxes inside it
// take the wheel only while they have the focus, so the wheel scrolls the body.
// Owned by its dialog; it owns the content.
#pragma once

#include <QScrollArea>

class DialogBody : public QScrollArea {
    Q_OBJECT
public:
    explicit DialogBody(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void guardWheelTakers();
    int frame() const { return 2 * frameWidth(); }
};
