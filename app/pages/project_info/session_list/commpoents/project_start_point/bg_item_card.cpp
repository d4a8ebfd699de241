/*
 * Draws the background items as a row of fixed-size cards and turns clicks and typing into calls
 * on BgItems. The cards keep no copy of the list: each knows its item by index, and a change in
 * the list is answered by fillBgItemCards(), which throws the old cards away and builds new ones.
 * Typing a remark is the exception, as it is stored without such a rebuild. BgItems has to outlive
 * the cards, which hold a reference to it.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/bg_item_card.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/edit_line_height.h"
#include "components/common/layout_utils.h"
#include "framework/plain_label.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_upload.h"
#include "widgets/progress_ring.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Gives an empty text when the entry is not an object, the key is missing or the value is not a
// string, so callers need no checks of their own.
QString cardEntryText(const Json& entry, const char* key)
{
    const auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The line break puts the icon above the label inside one button.
QPushButton* actionCell(const QString& icon, const QString& label, QWidget* parent)
{
    auto* cell = new QPushButton(icon + QLatin1Char('\n') + label, parent);
    cell->setFixedHeight(56);
    cell->setCursor(Qt::PointingHandCursor);
    cell->setStyleSheet(QStringLiteral("QPushButton{border:1px dashed #C5CAD6;border-radius:8px;"
                                       "background:transparent;font-size:12px;}"));
    return cell;
}

QWidget* addBgItemCard(std::function<void()> onAdd, QWidget* parent)
{
    auto* card = new QPushButton(QStringLiteral("＋\n新增背景信息"), parent);
    card->setObjectName(QStringLiteral("addBgItem"));
    card->setFixedSize(BgItemCard::kWidth, BgItemCard::kHeight);
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(QStringLiteral("QPushButton{border:1px dashed #C5CAD6;border-radius:10px;"
                                       "background:transparent;font-size:14px;color:%1;}")
                            .arg(currentTheme().secondaryTextColor.name()));
    // The card is also the context object, so the connection ends with it.
    QObject::connect(card, &QPushButton::clicked, card, [onAdd = std::move(onAdd)] { onAdd(); });
    return card;
}

} // namespace

// An entry without a name and with the file "docs/2024/plan.pdf" shows "plan.pdf"; a file without
// a slash is shown whole.
QString BgItemCard::entryName(const Json& entry)
{
    const QString name = cardEntryText(entry, "name");
    return name.isEmpty() ? cardEntryText(entry, "file").section(QLatin1Char('/'), -1) : name;
}

// The index is fixed for the card's lifetime and is right only until items are added or removed,
// which is why the cards are not kept across such a change.
BgItemCard::BgItemCard(BgItems& items, int index, std::function<void(int index)> openPicker, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
    , m_index(index)
    , m_openPicker(std::move(openPicker))
{
    setObjectName(QStringLiteral("bgItemCard"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kWidth, kHeight);
    const ThemeData& theme = currentTheme();
    setStyleSheet(QStringLiteral("#bgItemCard{background:%1;border:1px solid #E3E6EE;border-radius:10px;}")
                      .arg(theme.cardColor.name()));
    const Json& item = items.item(index);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(6);

    auto* close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("removeBgItem"));
    close->setFlat(true);
    close->setFixedSize(20, 20);
    connect(close, &QPushButton::clicked, this, [this] { m_items.removeBgItem(m_index); });
    column->addWidget(close, 0, Qt::AlignRight);

    column->addWidget(filesBox(item.is_object() ? item.value("files", Json::array()) : Json::array()));
    column->addStretch(1);
    // Reading "loading" as a bool relies on BgItems storing nothing else there: replace()
    // overwrites whatever the loaded data held with false. A value of another type would make
    // value() throw.
    column->addWidget(actionRow(item.is_object() && item.value("loading", false) == true));

    auto* remark = new QPlainTextEdit(this);
    remark->setObjectName(QStringLiteral("bgRemark"));
    remark->setPlaceholderText(QStringLiteral("补充说明..."));
    // The text is set before the connection below is made, so filling the field does not count as
    // an edit.
    remark->setPlainText(cardEntryText(item, "remark"));
    remark->setFixedHeight(editLinesHeight(remark->font(), 3) + 12);
    // remarkChange() does not emit changed, so the field keeps its focus and cursor while the user
    // types.
    connect(remark, &QPlainTextEdit::textChanged, this,
        [this, remark] { m_items.remarkChange(remark->toPlainText(), m_index); });
    column->addWidget(remark);
}

// Anything but an array gives an empty box. The height limit makes longer lists scroll: four rows
// need 4 x 24 + 3 x 2 = 102 pixels, more than the 100 allowed.
QWidget* BgItemCard::filesBox(const Json& files)
{
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    if (files.is_array())
        for (const auto& entry : files)
            rows->addWidget(entryRow(entry));
    // The stretch keeps a few rows at the top instead of spreading them over the box.
    rows->addStretch(1);
    auto* box = new QScrollArea(this);
    box->setObjectName(QStringLiteral("filesBox"));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setWidget(content);
    box->setMaximumHeight(kFilesMaxHeight);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QWidget* BgItemCard::entryRow(const Json& entry)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bgEntry"));
    row->setFixedHeight(24);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    auto* name = plainLabel(QString(), row);
    name->setObjectName(QStringLiteral("bgEntryName"));
    // The name is cut to 278 - 60 = 218 pixels, which leaves room for the remove button and the
    // margins.
    name->setText(name->fontMetrics().elidedText(entryName(entry), Qt::ElideRight, kWidth - 60));
    line->addWidget(name, 1);
    auto* remove = new QPushButton(QStringLiteral("✕"), row);
    remove->setObjectName(QStringLiteral("removeBgEntry"));
    remove->setFlat(true);
    remove->setFixedSize(20, 20);
    remove->setStyleSheet(QStringLiteral("color:#F04141;"));
    // The entry is captured by value, because the reference points into the list and does not
    // last. removeFile() looks for an equal entry, not for a position.
    connect(remove, &QPushButton::clicked, this, [this, entry] { m_items.removeFile(entry, m_index); });
    line->addWidget(remove);
    grid->addLayout(line, 0, 0);

    const QString status = cardEntryText(entry, "status");
    // An entry without a status text, such as a transcribed audio file, counts as finished and
    // gets no veil. "failed" adds a warning sign and "start" a spinner; another unfinished status
    // gets the bare veil.
    if (m_items.settings().showVeil && !status.isEmpty() && status != QLatin1String("success")) {
        auto* veil = new QWidget(row);
        veil->setObjectName(QStringLiteral("bgEntryVeil"));
        veil->setAttribute(Qt::WA_StyledBackground);
        // The veil dims the entry towards the theme's ground; the sign reads on it.
        veil->setStyleSheet(currentTheme().dark ? QStringLiteral("background:rgba(0,0,0,0.45);")
                                                : QStringLiteral("background:rgba(255,255,255,0.6);"));
        auto* sign = new QHBoxLayout(veil);
        sign->setContentsMargins(0, 0, 0, 0);
        if (status == QLatin1String("failed")) {
            auto* failed = new PlainLabel(QStringLiteral("⚠"), veil);
            failed->setObjectName(QStringLiteral("bgEntryFailed"));
            failed->setStyleSheet(
                QStringLiteral("color:%1;background:transparent;").arg(currentTheme().alertTextColor.name()));
            failed->setToolTip(QStringLiteral("处理失败"));
            sign->addWidget(failed, 0, Qt::AlignCenter);
        } else if (status == QLatin1String("start")) {
            auto* ring = new velmora_common::ProgressRing(2, veil);
            ring->setFixedSize(14, 14);
            sign->addWidget(ring, 0, Qt::AlignCenter);
        }
        // Sharing cell (0, 0) with the line lays the veil over the entire entry, and being created
        // later puts it on top.
        grid->addWidget(veil, 0, 0);
    }
    return row;
}

// While the item is busy the spinner takes the place of the upload cell, so no second upload can
// be started from this card. It has the cell's height of 56, which keeps the layout still. The
// picker cell stays, and needs both the setting and a callback.
QWidget* BgItemCard::actionRow(bool loading)
{
    auto* row = new QWidget(this);
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    if (loading) {
        auto* busy = new QWidget(row);
        busy->setObjectName(QStringLiteral("uploadBusy"));
        busy->setFixedHeight(56);
        auto* centre = new QHBoxLayout(busy);
        auto* ring = new velmora_common::ProgressRing(2, busy);
        ring->setFixedSize(20, 20);
        centre->addWidget(ring, 0, Qt::AlignCenter);
        cells->addWidget(busy, 1);
    } else {
        QPushButton* upload = actionCell(QStringLiteral("⤒"), QStringLiteral("上传文件"), row);
        upload->setObjectName(QStringLiteral("uploadBgFile"));
        connect(upload, &QPushButton::clicked, this, &BgItemCard::pickFile);
        cells->addWidget(upload, 1);
    }
    if (m_items.settings().knowledgePicker && m_openPicker) {
        QPushButton* pick = actionCell(QStringLiteral("☰"), QStringLiteral("从知识库选择"), row);
        pick->setObjectName(QStringLiteral("pickFromKnowledge"));
        connect(pick, &QPushButton::clicked, this, [this] { m_openPicker(m_index); });
        cells->addWidget(pick, 1);
    }
    return row;
}

// changeFiles() marks the item as loading before its first wait, which emits changed and has the
// cards rebuilt. Nothing here may use the card after that call. The rest of the upload runs on
// without it.
void BgItemCard::pickFile()
{
    const std::optional<QString> path = material_upload::pickOneFile();
    if (path)
        m_items.changeFiles(m_index, *path);
}

void fillBgItemCards(QLayout* flow, QWidget* parent, BgItems& items, std::function<void(int index)> openPicker)
{
    // A click inside a card can lead here through changed while its button is still emitting, so
    // the old cards must not be deleted on the spot.
    clearLayoutDetached(flow);
    for (int index = 0; index < items.size(); ++index)
        flow->addWidget(new BgItemCard(items, index, openPicker, parent));
    // The add card comes last and holds a reference to the items, not a copy.
    flow->addWidget(addBgItemCard([&items] { items.addBgItem(); }, parent));
    // The number of cards decides how much room the flow needs, so the surrounding layout is asked
    // to measure again.
    parent->updateGeometry();
}
