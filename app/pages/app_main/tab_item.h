// One tab of the rail or the bottom bar: the tab's icon with the unread badge at its upper
// right, on a rounded light ground while selected. Emits `tapped` on a click.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class UnreadBadge;

class TabItem : public QWidget {
    Q_OBJECT
public:
    TabItem(const QString& icon, const QColor& iconColor, const QColor& selectedGround, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Nothing hides the badge.
    void setBadge(const std::optional<QString>& text);
    UnreadBadge* badge() const { return m_badge; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    QPixmap m_icon;
    QColor m_selectedGround;
    bool m_selected = false;
    UnreadBadge* m_badge;
};
