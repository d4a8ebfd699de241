/*
 * Lays out the attachment entries as a grid of cells, each an icon above its label. The
 * constructor pairs texts and icons with the page's callbacks in m_items, then has _buildItemView
 * make a cell for each entry and places it by its index. A tap goes straight from the icon to the
 * stored function.
 */
#include "widgets/chat/chat_tool_box.h"

#include "framework/plain_label.h"
#include "res/str_res.h"
#include "res/styles.h"
#include "utils/im_logger.h"
#include "widgets/image_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

constexpr int kToolboxIconSize = 58;
constexpr int kToolboxCellWidth = 78;
// Two rows fill ChatToolBox::kHeight exactly: 2 * 105, the spacing of 2 and the margins of 6 + 6
// make 224. Change these values together.
constexpr int kToolboxCellHeight = 105;

} // namespace

ChatToolBox::ChatToolBox(Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
{
    // This wrapper is never an empty function, so the check in _buildItemView cannot catch a
    // missing camera callback; it has to be tested here.
    auto camera = [onTapCamera = callbacks.onTapCamera] {
        Logger::print(QStringLiteral("ToolboxItemInfo"));
        if (onTapCamera)
            onTapCamera();
    };
    m_items = {
        {StrRes::toolboxAlbum(), QStringLiteral("assets/images/ic_toolbox_album.webp"), callbacks.onTapAlbum},
        {StrRes::toolboxCamera(), QStringLiteral("assets/images/ic_toolbox_camera.webp"), camera},
        {StrRes::toolboxCall(), QStringLiteral("assets/images/ic_toolbox_call.webp"), callbacks.onTapCall},
        {StrRes::toolboxFile(), QStringLiteral("assets/images/ic_toolbox_file.webp"), callbacks.onTapFile},
        {StrRes::toolboxCard(), QStringLiteral("assets/images/ic_toolbox_card.webp"), callbacks.onTapCard},
        {StrRes::toolboxLocation(), QStringLiteral("assets/images/ic_toolbox_location.webp"), callbacks.onTapLocation},
    };

    setFixedHeight(kHeight);
    // Without this the Window colour set below would not be painted for a child widget.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Styles::c_F0F2F6());
    setPalette(palette);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 6, 16, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // Entries fill the rows from the left: index 5 lands in row 5 / 4 = 1, column 5 % 4 = 1.
    for (int i = 0; i < m_items.size(); ++i)
        grid->addWidget(_buildItemView(m_items[i].icon, m_items[i].onTap, m_items[i].text), i / kColumns, i % kColumns,
            Qt::AlignTop | Qt::AlignHCenter);
    // Row 2 holds no cell; it takes up spare height so that the rows above stay together.
    grid->setRowStretch(2, 1);
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
}

QWidget* ChatToolBox::_buildItemView(const QString& icon, const std::function<void()>& onTap, const QString& text)
{
    auto* cell = new QWidget(this);
    cell->setFixedSize(kToolboxCellWidth, kToolboxCellHeight);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Only the icon takes taps; an entry without a callback does nothing.
    auto* image = new ImageView(
        icon, kToolboxIconSize, kToolboxIconSize, std::nullopt, 1, onTap ? onTap : [] {});
    image->setObjectName(QStringLiteral("toolboxIcon"));
    image->setCursor(Qt::PointingHandCursor);
    column->addWidget(image, 0, Qt::AlignHCenter);
    auto* label = new PlainLabel(text, cell);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(Styles::ts_0C1C33_12sp().font(label->font()));
    setTextColor(label, Styles::ts_0C1C33_12sp().color);
    // Added without an alignment, so the label spans the cell and its text is centred over the
    // full width.
    column->addWidget(label);
    column->addStretch(1);
    return cell;
}

} // namespace velmora_common
