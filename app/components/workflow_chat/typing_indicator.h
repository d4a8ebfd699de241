// The three dots under an answer that is still arriving: a 1.5 s cycle that shows one, two, then
// three solid dots, a third of the cycle each. The animation runs while the view is shown.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

class TypingIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1500;

    explicit TypingIndicator(QWidget* parent = nullptr);

    // The last solid dot (0 to 2).
    int currentDot() const { return m_dot; }
    // The cycle's clock, for tests: the position in the cycle in milliseconds.
    void setCycleTime(int ms) { m_animation.setCurrentTime(ms); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onTick(const QVariant& value);

    QVariantAnimation m_animation;
    int m_dot = 0;
};
