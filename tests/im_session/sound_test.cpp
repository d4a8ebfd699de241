// The message ring that ships with the application: a short mono PCM sound in the resources.
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

TEST(MessageRing, IsAShortPcmWaveInTheResources)
{
    QFile file(QStringLiteral(":/assets/audio/message_ring.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1); // PCM
    const auto byteRate = qFromLittleEndian<quint32>(wav.constData() + 28);
    const auto dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    const double seconds = double(dataBytes) / byteRate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
}
