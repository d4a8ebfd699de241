// The user centre's header strip: the background picture, the avatar circle (the picture on white
// once it has loaded, else a blue disc with the nickname's first character), the
// nickname over the masked mobile number, and the settings icon. A tap opens "/account_set".
// Owned by UcenterPage.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

class UcenterAvatar : public QWidget {
    Q_OBJECT
public:
    explicit UcenterAvatar(QWidget* parent = nullptr);
    // `avatar` is the placeholder "xx" or a picture address.
    void setProfile(const QString& avatar, const QString& nickname);
    // The letter on the blue disc, shown while no picture has loaded.
    QString letter() const { return m_letter; }
    bool isPlaceholder() const { return m_placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_placeholder = true;
    QString m_letter;
    QString m_address;
    QPixmap m_picture;
};

class UcenterHeader : public QWidget {
    Q_OBJECT
public:
    explicit UcenterHeader(QWidget* parent = nullptr);
    void setProfile(const QString& avatar, const QString& nickname, const QString& mobile);

    UcenterAvatar* avatar() const { return m_avatar; }
    QLabel* nickname() const { return m_nickname; }
    QLabel* mobile() const { return m_mobile; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_background;
    UcenterAvatar* m_avatar;
    QLabel* m_nickname;
    QLabel* m_mobile;
};
