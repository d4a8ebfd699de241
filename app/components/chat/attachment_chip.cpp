#include "components/chat/attachment_chip.h"

#include "components/chat_engine/attachment_pipeline.h"
#include "components/common/image_widget.h"
#include "components/common/remote_image.h"
#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString chipText(const nlohmann::ordered_json& record, const char* key)
{
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Three dots turning: the chip's processing sign.
QLabel* chipSpinner(QWidget* parent)
{
    auto* spinner = new QLabel(QStringLiteral("◐"), parent);
    spinner->setObjectName(QStringLiteral("chipSpinner"));
    spinner->setStyleSheet(QStringLiteral("color: #257CFF; font-size: 16px; background: transparent;"));
    auto* timer = new QTimer(spinner);
    timer->setInterval(150);
    QObject::connect(timer, &QTimer::timeout, spinner, [spinner, step = 0]() mutable {
        static const QString frames[]
            = {QStringLiteral("◐"), QStringLiteral("◓"), QStringLiteral("◑"), QStringLiteral("◒")};
        spinner->setText(frames[++step % 4]);
    });
    timer->start();
    return spinner;
}

} // namespace

namespace attachment_chip {

Veil veilOf(const nlohmann::ordered_json& record)
{
    const QString status = chipText(record, "status");
    if (status == QLatin1String("success"))
        return Veil::None;
    if (status == QLatin1String("failed"))
        return Veil::Failed;
    if (status == QLatin1String("start"))
        return Veil::Processing;
    return Veil::Bare;
}

void openPreview(const nlohmann::ordered_json& record)
{
    auto* content = new QWidget;
    content->setFixedWidth(640);
    auto* column = new QVBoxLayout(content);
    auto* header = new QHBoxLayout;
    auto* name = new QLabel(chipText(record, "name"), content);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
    auto* close = new QPushButton(QStringLiteral("✕"), content);
    close->setFlat(true);
    QObject::connect(close, &QPushButton::clicked, content, [] { Router::instance().back(); });
    header->addWidget(name, 1);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(20);
    auto* box = new QScrollArea(content);
    box->setObjectName(QStringLiteral("chipPreviewBox"));
    box->setMaximumHeight(600);
    box->setWidgetResizable(true);
    if (AttachmentPipeline::isImg(chipText(record, "ext"))) {
        auto* picture = new QLabel(box);
        picture->setAlignment(Qt::AlignCenter);
        loadRemoteImage(QUrl(chipText(record, "file")), picture, [picture](const QPixmap& pixmap) {
            picture->setPixmap(pixmap.scaledToWidth(580, Qt::SmoothTransformation));
        });
        box->setWidget(picture);
    } else {
        auto* text = new QLabel(chipText(record, "content"), box);
        text->setObjectName(QStringLiteral("chipPreviewText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setStyleSheet(QStringLiteral("font-size: 16px;"));
        box->setWidget(text);
    }
    column->addWidget(box);
    Router::instance().dialog(
        [content] { return showConfirm(ConfirmOptions{.contentWidget = content}); }, {.barrierDismissible = true});
}

} // namespace attachment_chip

AttachmentChip::AttachmentChip(const nlohmann::ordered_json& record, bool deletable, QWidget* parent)
    : QWidget(parent)
    , m_record(record)
    , m_picture(AttachmentPipeline::isImg(chipText(record, "ext")))
{
    setObjectName(QStringLiteral("attachmentChip"));
    setFixedSize(attachment_chip::kWidth, attachment_chip::kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#attachmentChip { border: 1px solid #E5E6EB; border-radius: 6px; background: white; }"));
    if (m_picture) {
        auto* picture = new QLabel(this);
        picture->setGeometry(rect());
        loadRemoteImage(QUrl(chipText(record, "file")), picture, [picture](const QPixmap& pixmap) {
            picture->setPixmap(
                pixmap.scaled(picture->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        });
    } else {
        auto* file = new ImageWidget(QStringLiteral("assets/images/ic_file_unknown.webp"), 40, 40, this);
        file->move((width() - 40) / 2, height() - 44);
        auto* name = new QLabel(chipText(record, "name"), this);
        name->setObjectName(QStringLiteral("chipName"));
        name->setGeometry(4, 4, width() - 8, 32);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("color: #257CFF; font-weight: bold; font-size: 12px;"));
        name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, (width() - 8) * 2));
    }
    const attachment_chip::Veil veil = attachment_chip::veilOf(record);
    if (veil != attachment_chip::Veil::None) {
        auto* cover = new QLabel(this);
        cover->setObjectName(QStringLiteral("chipVeil"));
        cover->setGeometry(rect());
        cover->setAlignment(Qt::AlignCenter);
        cover->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 0.9); border-radius: 6px;"));
        auto* layout = new QHBoxLayout(cover);
        if (veil == attachment_chip::Veil::Failed) {
            auto* mark = new QLabel(QStringLiteral("⚠"), cover);
            mark->setObjectName(QStringLiteral("chipFailed"));
            mark->setToolTip(QStringLiteral("处理失败"));
            mark->setStyleSheet(QStringLiteral("color: #F53F3F; font-size: 18px; background: transparent;"));
            layout->addWidget(mark, 0, Qt::AlignCenter);
        } else if (veil == attachment_chip::Veil::Processing) {
            layout->addWidget(chipSpinner(cover), 0, Qt::AlignCenter);
        }
    }
    if (deletable) {
        auto* remove = new QPushButton(QStringLiteral("✕"), this);
        remove->setObjectName(QStringLiteral("chipDelete"));
        remove->setGeometry(0, 0, 20, 20);
        remove->setStyleSheet(
            QStringLiteral("QPushButton { background: #4E5969; color: white; border-radius: 10px; font-size: 10px; }"));
        connect(remove, &QPushButton::clicked, this, &AttachmentChip::deleteRequested);
    }
}

void AttachmentChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        attachment_chip::openPreview(m_record);
    QWidget::mouseReleaseEvent(event);
}
