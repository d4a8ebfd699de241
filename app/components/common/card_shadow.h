// A soft shadow under a card, painted on the card's parent from one cached nine-patch pixmap a
// look. A QGraphicsDropShadowEffect a card would render each card off screen and blur it on every
// paint, with pixmaps of its own.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QPainter;
class QWidget;

struct ShadowLook {
    int blurRadius = 12; // how far the shadow reaches past the card, in logical pixels
    QPoint offset{0, 2};
    QColor color{0, 0, 0, 30};
    int cornerRadius = 10; // the card's
};

// Paints the shadow of a card that covers `card` (in the painter's coordinates).
void paintCardShadow(QPainter& painter, const QRect& card, const ShadowLook& look);

class CardShadow : public QObject {
public:
    // From now on `card`'s parent (whichever it gets) paints the shadow under it, beneath its
    // other children. Owned by the card.
    static CardShadow* attach(QWidget* card, const ShadowLook& look);

    const ShadowLook& look() const { return m_look; }
    void setColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CardShadow(QWidget* card, const ShadowLook& look);
    void watchParent();
    void repaintParent();

    QWidget* m_card;
    QPointer<QWidget> m_parent;
    ShadowLook m_look;
};
