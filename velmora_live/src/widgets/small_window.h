// The minimised call page: 84 x 101 units with the peer's avatar and the state of the call. A tap
// restores the page, a drag moves the window with the pointer. Owned by the call page.
#pragma once

#include "live_types.h"
#include "models/user_info.h"

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
namespace velmora_common {
class AvatarView;
}

class SmallWindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 84;
    static constexpr int kHeight = 101;

    explicit SmallWindowView(QWidget* parent = nullptr);

    std::function<void()> onTapMaximize;
    // Takes the pointer's global position.
    std::function<void(QPointF)> onMoveSmallWindow;

    void setState(CallState state);
    void setUserInfo(const std::optional<UserInfo>& userInfo);
    QString stateText() const;
    bool showsAvatar() const { return m_avatar != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    std::optional<UserInfo> m_userInfo;
    velmora_common::AvatarView* m_avatar = nullptr;
    QLabel* m_state;
    QString m_fullStateText;
    QPointF m_pressPosition;
    bool m_dragging = false;
};
