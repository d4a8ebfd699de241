// A round avatar of the contacts pages: the picture at an address when one loads, else a disc in
// its colour with a letter (or a person glyph, or nothing). Owned by its parent.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class CircleAvatar : public QWidget {
    Q_OBJECT
public:
    explicit CircleAvatar(int diameter, QWidget* parent = nullptr);

    // The disc: `letter` in white bold on `color` (nothing when empty); drops the picture.
    void setLetter(const QString& letter, const QColor& color = QColor(0x25, 0x7C, 0xFF));
    // A white person glyph on `color`.
    void setPersonIcon(const QColor& color = QColor(0x25, 0x7C, 0xFF));
    // Loads the picture at `address` (http, https or a local file); the disc shows until it came.
    void setImage(const QString& address);
    void setRing(const QColor& color, int width);

    // The first character of `text` (a surrogate pair kept whole); empty for an empty text.
    static QString initialOf(const QString& text);

    QString letter() const { return m_letter; }
    QString address() const { return m_address; }
    bool showsPersonIcon() const { return m_person; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_letter;
    QString m_address;
    bool m_person = false;
    QPixmap m_picture;
    QColor m_ring;
    int m_ringWidth = 0;
};
