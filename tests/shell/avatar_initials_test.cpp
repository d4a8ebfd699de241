// A missing or failed avatar picture shows the name's first character on a blue disc, in the
// conversation list, on the side bar and in the user centre alike.
#include "pages/app_main/rail_avatar.h"
#include "pages/project_notice/notice_avatar.h"
#include "pages/ucenter/ucenter_header.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkReply>
#include <await.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Blue pixels fill much of the widget, and white ones (the letter) lie in its middle third.
bool showsALetterOnADisc(QWidget& widget)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int blue = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() > 200 && pixel.red() < 100)
                ++blue;
            const bool middle = x > image.width() / 3 && x < 2 * image.width() / 3 && y > image.height() / 3
                && y < 2 * image.height() / 3;
            if (middle && pixel.red() > 220 && pixel.green() > 220 && pixel.blue() > 220)
                ++white;
        }
    return blue > image.width() * image.height() / 5 && white > 4;
}

TEST(AvatarInitialsTest, AMissingOrFailedPictureShowsTheInitial)
{
    const QString failing = QStringLiteral("http://127.0.0.1:9/avatar.png"); // refused
    const auto row = [](const QString& face) {
        ConversationInfo conversation;
        conversation.conversationID = QStringLiteral("si_10005_10001_p_3106");
        conversation.showName = QStringLiteral("赵敏");
        conversation.faceURL = face;
        return conversation;
    };
    const auto rail = [](const QString& face) {
        auto avatar = std::make_unique<RailAvatar>();
        avatar->setProfile(face, QStringLiteral("林晓"));
        return std::unique_ptr<QWidget>(std::move(avatar));
    };
    const auto ucenter = [](const QString& face) {
        auto avatar = std::make_unique<UcenterAvatar>();
        avatar->setProfile(face, QStringLiteral("林晓"));
        return std::unique_ptr<QWidget>(std::move(avatar));
    };
    const struct {
        const char* where;
        std::unique_ptr<QWidget> avatar;
    } cases[] = {
        {"conversation row, no picture", std::make_unique<NoticeAvatar>(row(QString()), 44, false)},
        {"conversation row, failed picture", std::make_unique<NoticeAvatar>(row(failing), 44, false)},
        {"side bar, no picture", rail(QString())},
        {"side bar, failed picture", rail(failing)},
        {"user centre, no picture", ucenter(QString())},
        {"user centre, failed picture", ucenter(failing)},
    };
    // The three failing loads run the failure path: each is refused, and the avatars are read after.
    int refused = 0;
    int ended = 0;
    for (QNetworkReply* load : QCoreApplication::instance()->findChildren<QNetworkReply*>()) {
        if (load->url() != QUrl(failing))
            continue;
        QObject::connect(load, &QNetworkReply::finished, load, [load, &refused, &ended] {
            ++ended;
            refused += load->error() == QNetworkReply::ConnectionRefusedError;
        });
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 3; })) << ended << " of 3 failing loads ended";
    EXPECT_EQ(refused, 3);
    for (const auto& c : cases) {
        EXPECT_TRUE(showsALetterOnADisc(*c.avatar)) << c.where;
    }
}

} // namespace
