// The attachments of a composer or a sent question: 106 x 75 chips showing the picture of an
// image record (extension matched case-sensitively) or the file picture with the name, veiled
// while the server processes the file (a spinner) or after it failed ("处理失败"), with a remove
// button when removable. A tap opens the content dialog. The strip lays chips in wrapping rows. The
// new-session composer's chips veil every record that is not processed, one without a status too.
#pragma once

#include "utils/json.h"
#include <QWidget>

class FlowLayout;

class AttachmentChip : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kTileSize{106, 75};

    // How a chip veils a record without a status: not at all, or with an empty veil.
    enum class Unprocessed { Plain, Veiled };

    AttachmentChip(
        const Json& record, bool removable, Unprocessed withoutStatus = Unprocessed::Plain, QWidget* parent = nullptr);

    // What the veil shows: "" no veil, "start" the spinner, "failed" the error icon, "blank" nothing.
    const QString& veil() const { return m_veil; }
    bool showsPicture() const { return m_picture; }

signals:
    void removeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Json m_record;
    QString m_veil;
    bool m_picture = false;
};

class AttachmentStrip : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentStrip(
        AttachmentChip::Unprocessed withoutStatus = AttachmentChip::Unprocessed::Plain, QWidget* parent = nullptr);

    // Shows one chip per record; hidden without records.
    void setRecords(const Json& records, bool removable);
    int chipCount() const;
    AttachmentChip* chip(int index) const;

signals:
    void removeRequested(int index);

private:
    FlowLayout* m_row;
    AttachmentChip::Unprocessed m_withoutStatus;
};

namespace content_dialog {

// The dialog of a record or a text: `title` over a bordered box (at most 600 pixels high) with the
// picture at `imageUrl` when given, else `text` as selectable plain text. 640 pixels wide; a tap
// outside or its close icon closes it.
void show(const QString& title, const QString& text, const QString& imageUrl = {});
// The dialog of an attachment record.
void showRecord(const Json& record);

} // namespace content_dialog
