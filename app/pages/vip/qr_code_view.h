// A QR code of a text, drawn square at a fixed size (libqrencode): black modules on a white
// background, or on a transparent one. Owned by its parent.
#pragma once

#include <QImage>
#include <QWidget>

// The code of `text` as a `size` x `size` image with a quiet zone of two modules; a null image
// when the text cannot be encoded.
QImage qrCodeImage(const QString& text, int size, bool whiteBackground);

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    QrCodeView(const QString& text, int size, bool whiteBackground, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
