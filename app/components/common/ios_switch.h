// The iOS-style toggle: a pill that turns accent blue when on, with a white knob that slides in
// 400 ms. A checkable button: `toggled` reports the user's turns. Owned by its parent.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

class IosSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 400;

    explicit IosSwitch(QWidget* parent = nullptr);

    // Sets the position without telling `toggled` listeners and without the slide.
    void setCheckedSilently(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    QVariantAnimation m_slide; // the knob's place, 0 (off) to 1 (on)
};
