/*
 * Builds the rows for stored knowledge files and for files waiting to be added. A stored file's
 * row is derived wholly from its JSON record and the settings of the face: setRecord() swaps the
 * record and build() makes all the widgets again. User actions leave the row as signals, and the
 * row does not change its record itself. The new state comes back through setRecord() or a newly
 * built row. A waiting file's row is made once from the file name and can only ask to be removed.
 */
#include "components/file_write/chat/components/kg_com/kg_file_card.h"

#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* kgRowIconButton(LineIcons::Kind kind, const QString& tip, const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(LineIcons::icon(kind, color, 16));
    button->setAutoRaise(true);
    button->setToolTip(plainToolTip(tip));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* kgFailureMark(const QString& tip, QWidget* parent)
{
    auto* mark = new PlainLabel(QStringLiteral("!"), parent);
    mark->setObjectName(QStringLiteral("kgFailedMark"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(16, 16);
    // The radius of 8 is half the fixed size of 16, which turns the square label into a disc.
    mark->setStyleSheet(QStringLiteral("background:#F04141;color:white;border-radius:8px;font-weight:bold;"));
    mark->setToolTip(plainToolTip(tip));
    return mark;
}

} // namespace

// The settings are kept by reference and must outlive the card, while the record is copied. The
// layout is created in the initializer list because build() fills it.
KgFileCard::KgFileCard(const KgComSettings& settings, const Json& record, QWidget* parent)
    : QFrame(parent)
    , m_settings(settings)
    , m_record(record)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("kgFileCard"));
    m_row->setContentsMargins(8, 6, 8, 6);
    m_row->setSpacing(8);
    build();
}

void KgFileCard::setRecord(const Json& record)
{
    m_record = record;
    build();
}

QString KgFileCard::failureTip() const
{
    // A message of "x" gives "处理失败:x" where the face shows messages, and plain "处理失败" elsewhere.
    if (!m_settings.failureMessageInTip)
        return QStringLiteral("处理失败");
    return QStringLiteral("处理失败:") + kg_file::text(m_record, "message");
}

void KgFileCard::build()
{
    // setRecord() calls this on a row that is already filled, so the old widgets must go first or
    // they would stand beside the new ones.
    clearLayout(m_row);
    const KgComPalette palette = KgComPalette::current();
    const bool ready = kg_file::isReady(m_record);
    // The hand appears under the same two conditions that mouseReleaseEvent() asks for, so the
    // cursor promises a click that works.
    setCursor(ready && m_settings.checkBoxes ? Qt::PointingHandCursor : Qt::ArrowCursor);

    if (m_settings.checkBoxes) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("kgFileBox"));
        box->setChecked(kg_file::isActive(m_record));
        // A file that is not ready still shows its tick but cannot be toggled, either here or by a
        // click on the row.
        box->setEnabled(ready);
        // The state decides the tick: the box only asks.
        connect(box, &QCheckBox::clicked, this, [this, box] {
            // The click has already flipped the box when this runs. Setting it back keeps the box
            // equal to the record if the change is refused; setChecked() does not emit clicked(),
            // so this cannot loop.
            box->setChecked(kg_file::isActive(m_record));
            emit toggleRequested();
        });
        m_row->addWidget(box);
    }

    auto* icon = new KgFileIcon(kg_file::text(m_record, "ext"), this);
    // The preview signal does not depend on the file being ready, unlike the rename and delete
    // buttons below.
    if (m_settings.fileActions)
        connect(icon, &KgFileIcon::tapped, this, &KgFileCard::previewRequested);
    else
        icon->setCursor(Qt::ArrowCursor);
    m_row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    // Grey while not ready.
    auto* name = elidedLine(kg_file::text(m_record, "name"), 14, true, ready ? palette.text : palette.secondary);
    name->setObjectName(QStringLiteral("kgFileName"));
    nameRow->addWidget(name, 1);
    const QString status = kg_file::status(m_record);
    // Any other status gets no mark, and the name then has the whole line.
    if (status == QLatin1String("failed"))
        nameRow->addWidget(kgFailureMark(failureTip(), this));
    else if (status == QLatin1String("start"))
        nameRow->addWidget(new KgSpinner(14, this));
    texts->addLayout(nameRow);
    const QString second = kg_file::text(m_record, "create_time") + QStringLiteral("  ")
        + kg_file::sizeText(m_record.value("size", Json()));
    // If the time or the size is empty, trimming removes the two separating spaces that would be
    // left at the edge.
    auto* detail = elidedLine(second.trimmed(), 12, false, palette.secondary);
    detail->setObjectName(QStringLiteral("kgFileDetail"));
    texts->addWidget(detail);
    m_row->addLayout(texts, 1);

    // Both buttons appear once the record is ready. setRecord() rebuilds the row, so they turn up
    // when a live update completes the file.
    if (m_settings.fileActions && ready) {
        auto* rename = kgRowIconButton(LineIcons::Kind::Note, QStringLiteral("重命名"), palette.secondary, this);
        rename->setObjectName(QStringLiteral("kgRename"));
        connect(rename, &QToolButton::clicked, this, &KgFileCard::renameRequested);
        m_row->addWidget(rename);
        auto* remove = kgRowIconButton(LineIcons::Kind::Delete, QStringLiteral("删除"), palette.secondary, this);
        remove->setObjectName(QStringLiteral("kgDelete"));
        connect(remove, &QToolButton::clicked, this, &KgFileCard::deleteRequested);
        m_row->addWidget(remove);
    }
}

void KgFileCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click, as with a button. The toggle is again a
    // request, and the tick changes when the record does.
    if (event->button() == Qt::LeftButton && m_settings.checkBoxes && kg_file::isReady(m_record)
        && rect().contains(event->position().toPoint()))
        emit toggleRequested();
}

KgMultiFileCard::KgMultiFileCard(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("kgMultiFileCard"));
    const KgComPalette palette = KgComPalette::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    // There is no record yet, so the extension is taken from the name.
    auto* icon = new KgFileIcon(extOfName(name), this);
    icon->setCursor(Qt::ArrowCursor);
    row->addWidget(icon);
    row->addWidget(elidedLine(name, 14, true, palette.text), 1);
    auto* remove = kgRowIconButton(LineIcons::Kind::Delete, QStringLiteral("删除"), palette.secondary, this);
    remove->setObjectName(QStringLiteral("kgPendingDelete"));
    connect(remove, &QToolButton::clicked, this, &KgMultiFileCard::deleteRequested);
    row->addWidget(remove);
}

QString KgMultiFileCard::extOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // In "a.tar.gz" the last dot is at 5, so the part from 6 is "gz". A name that ends in a dot
    // gives an empty string.
    return dot < 0 ? name : name.mid(dot + 1);
}
