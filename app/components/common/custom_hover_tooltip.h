// Wraps a view and shows a tip over the window, at an offset from the view's top-left corner,
// while the mouse is over the view. The tip appears and goes at once; it dies with the wrapper.
// Owned by its parent; owns the child and the tip.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class CustomHoverTooltip : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `child` and `tipText`.
    CustomHoverTooltip(QWidget* child, QWidget* tipText, QPoint tipOffset, QWidget* parent = nullptr);
    ~CustomHoverTooltip() override;

    QWidget* child() const { return m_child; }
    // The tip while it shows, else nullptr.
    QWidget* tip() const { return m_shown ? m_tip.data() : nullptr; }
    // Removes the tip (the wrapper's owner does so when a tap replaces the hover).
    void hideTip();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTip();
    void placeTip();

    QWidget* m_child;
    QWidget* m_tipText;
    QPoint m_tipOffset;
    QPointer<QWidget> m_tip; // made on the first hover, kept (hidden) while the wrapper lives
    bool m_shown = false;
};
