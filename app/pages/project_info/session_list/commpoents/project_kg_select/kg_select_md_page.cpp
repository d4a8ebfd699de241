/*
 * Shows the knowledge picker: one bordered section per layer, with a card for each entry when the
 * layer is expanded. The page keeps no selection of its own. Clicks go to the shared controller,
 * whose update makes rebuild() throw away all sections and draw them again from `kgData`,
 * `selectAll` and the expanded flags. Help and preview open as Router dialogs, and the picker
 * itself closes through Router once getSelectData() has accepted the selection.
 */
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_md_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/image_widget.h"
#include "components/common/layout_utils.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Reads a text field without throwing: a non-object entry, a missing key or a value that is not a
// string, such as a number or null, gives an empty text.
QString pickerText(const Json& entry, const char* key)
{
    const auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A card whose click (outside its checkbox and icon) runs `onClick`.
class PickerCard : public QWidget {
public:
    explicit PickerCard(std::function<void()> onClick)
        : m_onClick(std::move(onClick))
    {
    }

protected:
    // Checkbox and icon button accept their own mouse events, so a click on them does not also
    // reach the card and toggle the entry twice.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing the button after dragging off the card does nothing. The callback comes last,
        // since it can lead to a rebuild that takes this card off the page.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

kgSelectMdPage::kgSelectMdPage(const QString& projectId, int position, QWidget* parent)
    : QWidget(parent)
    , m_position(position)
    , m_controller(kgSelectController::shared())
{
    setObjectName(QStringLiteral("kgSelectMdPage"));
    // A QWidget subclass paints a style sheet background only with this attribute. The rule is
    // bound to the object name so that child widgets do not inherit the background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#kgSelectMdPage{background:%1;border-radius:12px;}")
                      .arg(currentTheme().dialogBackgroundColor.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 16);
    auto* head = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("从知识库选择"), this);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    head->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    head->addWidget(close);
    column->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The bar keeps its space at all times, so cards do not change width when a layer is expanded
    // or collapsed.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    m_layers = new QVBoxLayout(content);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* choose = new QPushButton(QStringLiteral("选择"), this);
    choose->setObjectName(QStringLiteral("pickerChoose"));
    footer->addWidget(cancel);
    footer->addSpacing(16);
    footer->addWidget(choose);
    column->addLayout(footer);
    connect(cancel, &QPushButton::clicked, this, [] { Router::instance().back(); });
    connect(choose, &QPushButton::clicked, this, [this] {
        // With nothing selected this is false and the picker stays open for another try.
        if (m_controller->getSelectData(m_position))
            Router::instance().back();
    });

    // Watching starts before open(), so the update that follows the server's answer is drawn.
    // open() also replaces whatever the permanent controller still held from an earlier picker.
    m_controller->watch(this, [this] { rebuild(); });
    m_controller->open(projectId);
    rebuild();
}

void kgSelectMdPage::rebuild()
{
    clearLayoutDetached(m_layers);
    for (const auto& [key, entries] : m_controller->kgData.items())
        m_layers->addWidget(layerSection(QString::fromStdString(key), entries));
    // Takes up the spare height, so that a few collapsed layers stay at the top instead of
    // spreading out.
    m_layers->addStretch(1);
}

// Builds the section of one layer: the head with icon, label, help and arrow, then the select-all
// box and the cards. A collapsed layer, or one that is not an array, ends after the head.
QWidget* kgSelectMdPage::layerSection(const QString& key, const Json& entries)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("layerSection"));
    section->setProperty("layerKey", key);
    section->setAttribute(Qt::WA_StyledBackground);
    section->setStyleSheet(QStringLiteral("#layerSection{border:1px solid #E3E6EE;border-radius:10px;background:%1;}")
                               .arg(currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(section);
    auto* head = new QHBoxLayout;
    // A negative layer number must not reach the array index below.
    if (const int layer = kg_file::layerOfKey(key); layer >= 0) { // an unknown layer has no icon
        auto* icon = new ImageWidget(kg_file::layers()[size_t(layer)].icon, 18, 18, section);
        icon->setObjectName(QStringLiteral("layerIcon"));
        head->addWidget(icon);
    }
    auto* label = plainLabel(kgSelectController::layerLabel(key), section);
    label->setObjectName(QStringLiteral("layerLabel"));
    label->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;"));
    head->addWidget(label);
    auto* help = new QPushButton(QStringLiteral("?"), section);
    help->setObjectName(QStringLiteral("layerHelp"));
    help->setFlat(true);
    help->setFixedSize(18, 18);
    connect(help, &QPushButton::clicked, this, [this, key] { showHelp(key); });
    head->addWidget(help);
    head->addStretch(1);
    const bool open = m_controller->isOpen(key);
    auto* arrow = new QPushButton(open ? QStringLiteral("▲") : QStringLiteral("▼"), section);
    arrow->setObjectName(QStringLiteral("layerExpand"));
    arrow->setFlat(true);
    connect(arrow, &QPushButton::clicked, this, [this, key] { m_controller->changeKgDataOpenStatus(key); });
    head->addWidget(arrow);
    column->addLayout(head);
    if (!open || !entries.is_array())
        return section;
    // An empty layer gets no select-all box, as there is nothing for it to act on.
    if (!entries.empty()) {
        const bool all = m_controller->selectAll.value(key, false);
        auto* selectAll = new QCheckBox(all ? QStringLiteral("取消全选") : QStringLiteral("全选"), section);
        selectAll->setObjectName(QStringLiteral("selectAll"));
        selectAll->setChecked(all);
        if (all)
            selectAll->setStyleSheet(QStringLiteral("color:#10DC60;"));
        // `clicked` is sent for user clicks only, so setting the box from the stored flag during a
        // rebuild cannot change the selection.
        connect(selectAll, &QCheckBox::clicked, this, [this, key] { m_controller->selecAllCheckChange(key); });
        column->addWidget(selectAll);
    }
    // The index is the position in the unfiltered array, which is what checkChange() expects.
    // Skipping an entry here without keeping its index would make later cards toggle the wrong
    // one; non-object entries therefore get a card too, with blank texts.
    for (int index = 0; index < int(entries.size()); ++index)
        column->addWidget(FileCard(key, index, entries[size_t(index)]));
    return section;
}

// Builds the card of one entry. The card and its checkbox both toggle the entry through
// checkChange(), while the icon opens the preview.
QWidget* kgSelectMdPage::FileCard(const QString& key, int index, const Json& entry)
{
    // The `true` does not mean "select": checkChange() flips the stored state and only logs this
    // value, so a click on a selected card deselects it.
    auto* card = new PickerCard([this, key, index] { m_controller->checkChange(true, key, index); });
    card->setObjectName(QStringLiteral("materialCard"));
    auto* row = new QHBoxLayout(card);
    auto* check = new QCheckBox(card);
    check->setObjectName(QStringLiteral("materialCheck"));
    // Only a stored 1 shows as checked. The mark comes from the controller, so it is right again
    // after each rebuild.
    check->setChecked(entry.is_object() && entry.value("select", 0) == 1);
    connect(check, &QCheckBox::clicked, this,
        [this, key, index](bool checked) { m_controller->checkChange(checked, key, index); });
    row->addWidget(check);
    auto* icon = new QPushButton(pickerText(entry, "ext"), card);
    icon->setObjectName(QStringLiteral("materialIcon"));
    icon->setFixedSize(40, 40);
    icon->setStyleSheet(QStringLiteral("QPushButton{background:#257CFF;color:white;font-size:8px;border-radius:6px;}"));
    // The entry is captured by value, because a reload can replace `kgData` while the card is
    // still shown.
    connect(icon, &QPushButton::clicked, this, [this, entry] { showPreview(entry); });
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* name = plainLabel(pickerText(entry, "name"), card);
    name->setObjectName(QStringLiteral("materialName"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;"));
    texts->addWidget(name);
    // A missing size reaches tokenSize() as null and is shown as "0 token".
    auto* meta = plainLabel(pickerText(entry, "create_time") + QStringLiteral("     ")
            + kgSelectController::tokenSize(entry.is_object() ? entry.value("size", Json()) : Json()),
        card);
    meta->setObjectName(QStringLiteral("materialMeta"));
    meta->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(currentTheme().noteTextColor.name()));
    texts->addWidget(meta);
    row->addLayout(texts, 1);
    return card;
}

void kgSelectMdPage::showHelp(const QString& key)
{
    Router::instance().dialog(
        [key] {
            return showConfirm({.title = kgSelectController::layerLabel(key),
                .content = kgSelectController::layerHelp(key),
                .confirm = QStringLiteral("知道了"),
                .noCancel = true,
                .onConfirm = [] { Router::instance().back(); }});
        },
        {.name = QStringLiteral("layerHelp")});
}

void kgSelectMdPage::showPreview(const Json& entry)
{
    // The dialog's builder owns a copy of the entry and uses nothing of the page, so later
    // rebuilds cannot affect the preview.
    Router::instance().dialog(
        [entry] {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("materialPreview"));
            box->setAutoFillBackground(true);
            auto* column = new QVBoxLayout(box);
            auto* head = new QHBoxLayout;
            auto* name = new PlainLabel(pickerText(entry, "name"), box);
            name->setStyleSheet(QStringLiteral("font-weight:bold;font-size:18px;"));
            head->addWidget(name, 1);
            auto* close = new QPushButton(QStringLiteral("✕"), box);
            close->setFlat(true);
            // The box is the connection's context, so the connection ends with the dialog's
            // content.
            QObject::connect(close, &QPushButton::clicked, box, [] { Router::instance().back(); });
            head->addWidget(close);
            column->addLayout(head);
            auto* scroll = new QScrollArea(box);
            // Lets the label follow the width of the scroll area, so long content wraps and
            // scrolls downwards, within a height of at most 600.
            scroll->setWidgetResizable(true);
            scroll->setMaximumHeight(600);
            auto* text = new PlainLabel(pickerText(entry, "content"));
            text->setObjectName(QStringLiteral("previewContent"));
            text->setWordWrap(true);
            // Shows the content literally: a text such as "<b>x</b>" appears with its tags instead
            // of being rendered as rich text.
            text->setTextFormat(Qt::PlainText);
            text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            text->setContentsMargins(16, 16, 16, 16);
            text->setStyleSheet(QStringLiteral("font-size:16px;"));
            // The scroll area takes ownership of the label, which was created without a parent.
            scroll->setWidget(text);
            column->addSpacing(20);
            column->addWidget(scroll);
            return box;
        },
        {.name = QStringLiteral("materialPreview"), .width = 640});
}
