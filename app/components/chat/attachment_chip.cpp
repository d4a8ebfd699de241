/*
 * Draws attachment records as fixed-size chips, lays them out in a strip and opens their content
 * in a dialog. Text fields are read through chipField, so a record that lacks one shows empty
 * text. AttachmentStrip::setRecords rebuilds its chips from scratch, and each chip keeps its
 * record for the dialog that a tap opens. A click on a remove button goes from chip to strip,
 * which only passes on the position: the chip stays until setRecords is called with the new
 * records.
 */
#include "components/chat/attachment_chip.h"

#include "components/chat_engine/attachment_pipeline.h"
#include "components/common/flow_layout.h"
#include "components/common/layout_utils.h"
#include "components/common/remote_image.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives an empty string when the record is no object, the key is absent or the value is not a
// string: {"name": 5} has an empty "name".
QString chipField(const Json& record, const char* key)
{
    const auto it = record.is_object() ? record.find(key) : record.end();
    // The order of the tests matters: the iterator may be read only once it is known to point at
    // an entry.
    return record.is_object() && it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                       : QString();
}

// A small turning arc while the server processes the file.
class ChipSpinner : public QWidget {
public:
    explicit ChipSpinner(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(22, 22);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees, one per 80 ms, make a full turn in 960 ms; the modulo
            // keeps the angle between 0 and 330.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        timer->start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x25, 0x7C, 0xFF), 3, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree and grow counter-clockwise, so the minus sign turns
        // the arc clockwise. The inset of 3 pixels keeps the round, 3-pixel pen inside the widget.
        painter.drawArc(rect().adjusted(3, 3, -3, -3), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

} // namespace

// Children are made in the order tile, veil, remove button, and later siblings stand on top: the
// veil covers the tile, while the button stays visible and clickable above the veil.
AttachmentChip::AttachmentChip(const Json& record, bool removable, Unprocessed withoutStatus, QWidget* parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("attachmentChip"));
    // The tile sits 10 pixels in from each side (126 x 95 around 106 x 75), which leaves room for
    // the remove button to overhang its top left corner.
    setFixedSize(kTileSize.width() + 20, kTileSize.height() + 20);
    setCursor(Qt::PointingHandCursor);
    auto* tile = plainLabel(QString(), this);
    tile->setObjectName(QStringLiteral("attachmentTile"));
    tile->setGeometry(10, 10, kTileSize.width(), kTileSize.height());
    tile->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tile->setWordWrap(true);
    tile->setStyleSheet(QStringLiteral("#attachmentTile { border: 1px solid #D0D3D9; border-radius: 6px; background: "
                                       "#F2F5FA; color: #257CFF; font-size: 11px; font-weight: bold; padding: 14px "
                                       "6px 0 6px; }"));
    m_picture = AttachmentPipeline::isImg(chipField(record, "ext"));
    if (m_picture) {
        // The picture may arrive after the chip is gone, for instance when the strip was rebuilt
        // meanwhile; the guarded pointer is then null.
        QPointer<QLabel> target(tile);
        loadRemoteImage(QUrl(chipField(record, "file")), tile, [target](const QPixmap& picture) {
            // Scaled until both sides reach the tile's size, keeping the proportions: a 200 x 100
            // picture becomes 150 x 75, wider than the tile.
            if (target)
                target->setPixmap(picture.scaled(kTileSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        });
    } else {
        const QString name = chipField(record, "name");
        // The name may take (106 - 12) * 2 = 188 pixels, about two wrapped lines between the
        // 6-pixel side paddings; the tooltip keeps it whole.
        tile->setText(tile->fontMetrics().elidedText(name, Qt::ElideRight, (kTileSize.width() - 12) * 2));
        tile->setToolTip(plainToolTip(name));
    }

    // Presence is tested apart from the value: a status that is there but null or not a string
    // reads as empty text, which is not "success", so the chip gets the spinner and not the blank
    // veil.
    const bool hasStatus = record.is_object() && record.contains("status");
    const QString status = chipField(record, "status");
    if (!hasStatus && withoutStatus == Unprocessed::Veiled)
        m_veil = QStringLiteral("blank");
    else if (hasStatus && status != QLatin1String("success"))
        m_veil = status == QLatin1String("failed") ? QStringLiteral("failed") : QStringLiteral("start");
    if (!m_veil.isEmpty()) {
        auto* veil = new QWidget(this);
        veil->setObjectName(QStringLiteral("attachmentVeil"));
        veil->setGeometry(tile->geometry());
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setStyleSheet(
            QStringLiteral("#attachmentVeil { background: rgba(255, 255, 255, 230); border-radius: 6px; }"));
        auto* centre = new QVBoxLayout(veil);
        if (m_veil == QLatin1String("failed")) {
            auto* icon = new PlainLabel(QStringLiteral("⚠"), veil);
            icon->setObjectName(QStringLiteral("attachmentFailed"));
            icon->setStyleSheet(QStringLiteral("color: #F04141; font-size: 20px;"));
            icon->setToolTip(QStringLiteral("处理失败"));
            centre->addWidget(icon, 0, Qt::AlignCenter);
        } else if (m_veil == QLatin1String("start")) {
            // A "blank" veil matches neither branch and stays an empty cover.
            centre->addWidget(new ChipSpinner(veil), 0, Qt::AlignCenter);
        }
    }
    if (removable) {
        auto* remove = new QPushButton(QStringLiteral("×"), this);
        remove->setObjectName(QStringLiteral("attachmentRemove"));
        remove->setGeometry(4, 4, 20, 20);
        remove->setStyleSheet(QStringLiteral("QPushButton { background: #4A4A47; color: white; border-radius: 10px; "
                                             "border: none; font-size: 12px; }"));
        // Queued, so that the button has finished handling its click before the strip's owner
        // hears of it and may rebuild the strip, removing this very button.
        connect(remove, &QPushButton::clicked, this, &AttachmentChip::removeRequested, Qt::QueuedConnection);
    }
}

void AttachmentChip::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the chip before the release does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        content_dialog::showRecord(m_record);
}

AttachmentStrip::AttachmentStrip(AttachmentChip::Unprocessed withoutStatus, QWidget* parent)
    : QWidget(parent)
    , m_row(new FlowLayout(this, 0, 0))
    , m_withoutStatus(withoutStatus)
{
    setObjectName(QStringLiteral("attachmentStrip"));
    m_row->setContentsMargins(0, 0, 0, 0);
    // Nothing to show yet: setRecords makes the strip visible once there is a record.
    hide();
}

int AttachmentStrip::chipCount() const
{
    return m_row->count();
}

// Null when the layout has no item at `index`. The cast relies on setRecords putting nothing but
// chips into the row.
AttachmentChip* AttachmentStrip::chip(int index) const
{
    QLayoutItem* item = m_row->itemAt(index);
    return item ? static_cast<AttachmentChip*>(item->widget()) : nullptr;
}

// Anything but an array counts as no records: the old chips go and the strip hides.
void AttachmentStrip::setRecords(const Json& records, bool removable)
{
    clearLayout(m_row); // a chip may be the sender of the removal being handled
    int index = 0;
    if (records.is_array())
        for (const auto& record : records) {
            auto* chip = new AttachmentChip(record, removable, m_withoutStatus, this);
            // The position is captured by value, as `index` moves on with the loop. It stays right
            // because the strip is always rebuilt whole, never changed chip by chip.
            connect(chip, &AttachmentChip::removeRequested, this, [this, index] { emit removeRequested(index); });
            m_row->addWidget(chip);
            ++index;
        }
    setVisible(index > 0);
}

namespace content_dialog {

void showRecord(const Json& record)
{
    const QString ext = chipField(record, "ext");
    // The address is passed on for image records only; an empty one makes the dialog show the text
    // instead.
    show(chipField(record, "name"), chipField(record, "content"),
        AttachmentPipeline::isImg(ext) ? chipField(record, "file") : QString());
}

void show(const QString& title, const QString& text, const QString& imageUrl)
{
    // The builder holds copies of the three strings, so it does not depend on the caller's
    // arguments still being alive when it runs.
    Router::instance().dialog(
        [title, text, imageUrl] {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("contentDialog"));
            content->setAttribute(Qt::WA_StyledBackground);
            content->setStyleSheet(
                QStringLiteral("#contentDialog { background: palette(window); border-radius: 8px; }"));
            auto* column = new QVBoxLayout(content);
            auto* head = new QHBoxLayout;
            auto* heading = plainLabel(title, content);
            heading->setObjectName(QStringLiteral("contentDialogTitle"));
            heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
            auto* close = new QPushButton(QStringLiteral("×"), content);
            close->setFlat(true);
            QObject::connect(close, &QPushButton::clicked, content, [] { Router::instance().back(); });
            head->addWidget(heading, 1);
            head->addWidget(close);
            column->addLayout(head);
            if (!imageUrl.isEmpty()) {
                auto* scroll = new QScrollArea(content);
                scroll->setMaximumHeight(600);
                auto* picture = plainLabel(QString(), scroll);
                scroll->setWidget(picture);
                QPointer<QLabel> target(picture);
                loadRemoteImage(QUrl(imageUrl), picture, [target](const QPixmap& image) {
                    if (!target)
                        return;
                    // Always 600 pixels wide, to fit the 640-pixel dialog; the height follows:
                    // 1200 x 900 becomes 600 x 450, and a picture taller than the box scrolls.
                    target->setPixmap(image.scaledToWidth(600, Qt::SmoothTransformation));
                    // The scroll area leaves its widget's size alone by default, so the label,
                    // empty when it was put in, must grow to the picture itself.
                    target->adjustSize();
                });
                column->addWidget(scroll);
            } else {
                auto* body = new QPlainTextEdit(text, content);
                body->setObjectName(QStringLiteral("contentDialogText"));
                body->setReadOnly(true);
                body->setMaximumHeight(600);
                body->setStyleSheet(QStringLiteral("font-size: 16px; border: 1px solid #D0D3D9; border-radius: 6px;"));
                column->addWidget(body);
            }
            return content;
        },
        {.name = QStringLiteral("contentDialog"), .width = 640});
}

} // namespace content_dialog
