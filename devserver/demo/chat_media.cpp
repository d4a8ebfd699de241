// The files of the demo conversation's media messages (platform/velmora_core/demo_seed.json): a
// chart picture, a short video with its cover and a PDF (devserver/demo/media, written by
// scripts/make-demo-media) and a voice clip made here. Served without sign-in, as object storage
// serves them.
#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"
#include "devserver/reply.h"

#include <QFile>
#include <QtEndian>
#include <QtMath>
#include <numbers>

// The resources of a static library are registered by a call from outside any namespace.
static void registerDemoMediaResources()
{
    Q_INIT_RESOURCE(demo_media);
}

namespace devserver::demo {

namespace {

// 3 s of 16-bit mono PCM at 16 kHz: three soft rising tones, as a WAV file.
QByteArray demoVoiceWav()
{
    constexpr int rate = 16000;
    constexpr int samples = rate * 3;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const int part = i / rate;
        const double t = double(i % rate) / rate;
        const double envelope = qSin(std::numbers::pi * t) * 0.35;
        const double value = envelope * qSin(2 * std::numbers::pi * (330 + 110 * part) * double(i) / rate);
        qToLittleEndian<qint16>(qint16(value * 32767), pcm.data() + 2 * i);
    }
    QByteArray wav;
    const auto put32 = [&wav](quint32 v) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 4);
    };
    const auto put16 = [&wav](quint16 v) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    return wav + pcm;
}

QByteArray demoResource(const QString& name)
{
    QFile file(QStringLiteral(":/demo_media/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void installChatMedia(DevServer& server)
{
    registerDemoMediaResources();
    const struct {
        const char* path;
        QByteArray body;
        const char* type;
    } files[] = {
        {"/demo_media/warehouse_chart.png", demoResource(QStringLiteral("warehouse_chart.png")), "image/png"},
        {"/demo_media/site_visit.mp4", demoResource(QStringLiteral("site_visit.mp4")), "video/mp4"},
        {"/demo_media/site_visit_cover.jpg", demoResource(QStringLiteral("site_visit_cover.jpg")), "image/jpeg"},
        {"/demo_media/voice_note.wav", demoVoiceWav(), "audio/wav"},
        {"/demo_media/plan_draft.pdf", demoResource(QStringLiteral("plan_draft.pdf")), "application/pdf"},
    };
    for (const auto& file : files) {
        const QByteArray body = file.body;
        const QByteArray type = file.type;
        server.route("GET", QString::fromLatin1(file.path),
            [body, type](const RecordedRequest&) { return Reply::raw(body, type); });
    }
}

} // namespace devserver::demo
