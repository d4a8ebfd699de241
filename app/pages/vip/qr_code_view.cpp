/*
 * Encodes the text once, in the view's constructor, and paints that stored image from then on, so
 * a repaint costs no new encoding.
 */
#include "pages/vip/qr_code_view.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

QImage qrCodeImage(const QString& text, int size, bool whiteBackground)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    constexpr int kQuietModules = 2;
    const int modules = code->width + 2 * kQuietModules;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(whiteBackground ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // A code 21 modules wide takes 25 with both quiet margins, so at size 300 each module is 12
    // pixels wide; other widths can give fractions.
    const double module = double(size) / modules;
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of a libqrencode module byte is set for black; the higher bits
            // describe the module's role.
            if (code->data[y * code->width + x] & 1)
                painter.drawRect(QRectF((x + kQuietModules) * module, (y + kQuietModules) * module, module, module));
        }
    }
    return image;
}

QrCodeView::QrCodeView(const QString& text, int size, bool whiteBackground, QWidget* parent)
    : QWidget(parent)
    , m_image(qrCodeImage(text, size, whiteBackground))
{
    setObjectName(QStringLiteral("qrCode"));
    setFixedSize(size, size);
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_image);
}
