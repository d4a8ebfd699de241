// The user's avatar at the top of the tab rail: a circle with a white ring and glow showing the
// image at the avatar address once it has loaded, else (no address, or one that fails) the first
// character of the nickname. Owned by the rail.
#pragma once

#include <QPixmap>
#include <QWidget>

class RailAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 25;

    explicit RailAvatar(QWidget* parent = nullptr);

    // "xx" (the profile has not arrived) loads nothing; anything else loads the image (http/https).
    void setProfile(const QString& avatar, const QString& nickname);
    QString initial() const { return m_initial; }
    bool showsImage() const { return m_showImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_avatar;
    QString m_initial;
    bool m_showImage = false;
    QPixmap m_image;
};
