// Opening a chat with a voice message maps no media library: Qt Multimedia and its FFmpeg plugin
// load on the first record or play (this program links none of them, and loads nothing else that
// would).
#include "../ai_chat/ai_chat_fixture.h"
#include "widgets/chat/voice/chat_voice_view.h"

#include <QFile>

namespace {

// The mapped files of this process that belong to the media stack.
QStringList mediaMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        for (const char* name : {"libtavrix_media", "libQt6Multimedia", "ffmpeg", "libavcodec", "libavformat"})
            if (line.contains(name) && !found.contains(QString::fromUtf8(line)))
                found << QString::fromUtf8(line);
    return found;
}

TEST_F(AiChatTest, OpeningAChatWithAVoiceMessageMapsNoMediaLibrary)
{
    ASSERT_TRUE(mediaMappings().isEmpty()) << mediaMappings().join(u'\n').toStdString();
    receive("voicer",
        {{"contentType", 103},
            {"soundElem", {{"sourceUrl", "http://127.0.0.1:9/voice.m4a"}, {"duration", 3}, {"dataSize", 1000}}}});
    QWidget* page = openChat(singleChat("voicer"))->window();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<velmora_common::ChatVoiceView*>() != nullptr; }));
    EXPECT_TRUE(mediaMappings().isEmpty()) << mediaMappings().join(u'\n').toStdString();
}

} // namespace
