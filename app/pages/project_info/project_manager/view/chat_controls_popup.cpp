/*
 * Builds the popup's three stacked sections and turns JSON records from the controller into cards.
 * The constructor lays out the frame once and ends with refresh(), which empties the creation and
 * file lists and refills them from the preview's code list and the engine's input files. Clicks
 * flow back the other way: a tile shows its text in a dialog, while a creation's title stores its
 * content in the preview controller and asks for the sandbox pane. The controller is held by
 * reference, so it must outlive the popup.
 */
#include "pages/project_info/project_manager/view/chat_controls_popup.h"

#include "components/chat/attachment_chip.h"
#include "components/chat_engine/preview_controller.h"
#include "components/common/layout_utils.h"
#include "framework/plain_label.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_info/session_list/menu/panel_slots.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPopupListMaxHeight = 200;

// Gives an empty string when the value is not an object, the key is missing or its value is not a
// string, so a malformed record still yields a card with blank text. A numeric "create_time", for
// instance, shows as nothing.
QString popupText(const Json& object, const char* key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    return object.is_object() && it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                       : QString();
}

// A label or tile that runs `tap` on a click.
class PopupTapTarget : public PlainLabel {
public:
    PopupTapTarget(const QString& text, std::function<void()> tap, QWidget* parent)
        : PlainLabel(text, parent)
        , m_tap(std::move(tap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_tap)
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

// Returns the inner layout, not the scroll area, because the caller fills it later. The stretch
// added here has to stay last: cards inserted from index 0 land above it and pack at the top
// instead of spreading over the height.
QVBoxLayout* boundedList(QVBoxLayout* column, const QString& heading, const QString& name, QWidget* parent)
{
    auto* label = plainLabel(heading, parent);
    label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    column->addWidget(label);
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(kPopupListMaxHeight);
    auto* inner = new QWidget(scroll);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->addStretch();
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return list;
}

} // namespace

ChatControlsPopup::ChatControlsPopup(ProjectManagerController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("chatControlsPopup"));
    setAttribute(Qt::WA_StyledBackground);
    const MenuPalette palette = MenuPalette::current();
    const bool dark = MenuPalette::dark();
    setStyleSheet(
        QStringLiteral("#chatControlsPopup { background: %1; border: 1px solid %2; border-right: none; "
                       "border-top-left-radius: 8px; border-bottom-left-radius: 8px; } QLabel { color: %3; }")
            .arg(dark ? QStringLiteral("#30302E") : QStringLiteral("#F5F3ED"), palette.divider, palette.primaryText));
    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("项目知识库"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("popupClose"));
    close->setFlat(true);
    // Queued, so the drawer changes only after the button has finished handling its click; a
    // direct call could tear down the button while its own signal is still running.
    connect(
        close, &QPushButton::clicked, this, [this] { m_controller.preview().showRightDrawerChange(false); },
        Qt::QueuedConnection);
    titleRow->addStretch();
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    m_creations = boundedList(column, QStringLiteral("创作内容"), QStringLiteral("popupCreations"), this);
    // The panel keeps this callback and may run it later, so it holds a guarded pointer, which
    // turns null once the controller is destroyed, rather than a bare reference.
    QPointer<ProjectManagerController> owner(&controller);
    // The stretch factor of 1 gives the spare height to the knowledge-base panel, while the lists
    // above and below it stay within their height cap and scroll.
    column->addWidget(panel_slots::make(
                          panel_slots::Panel::KnowledgeBase, controller.projectId,
                          [owner] {
                              if (owner)
                                  owner->getProjectMaterialUsed();
                          },
                          this),
        1);
    m_files = boundedList(column, QStringLiteral("聊天框上传的内容"), QStringLiteral("popupFiles"), this);
    // Has to come last, since it uses both list layouts and they are set only by the boundedList()
    // calls above.
    refresh();
}

void ChatControlsPopup::refresh()
{
    for (QVBoxLayout* list : {m_creations, m_files})
        clearLayout(list, 1);
    // Counts the insert position so that cards keep the order of the records: with three records
    // they go in at 0, 1 and 2, and the trailing stretch moves to index 3. It starts again at 0
    // for the second list.
    int n = 0;
    for (const auto& record : m_controller.preview().codeList) {
        // A creation nests its title under "content" but carries "create_time" on the record
        // itself, so the two texts are read from different levels. Without "content" the empty
        // object leads to a blank title.
        const auto content = record.is_object() ? record.value("content", Json::object()) : Json::object();
        m_creations->insertWidget(
            n++, card(popupText(content, "title"), popupText(record, "create_time"), true, record));
    }
    n = 0;
    for (const auto& record : m_controller.engine().inputFiles)
        m_files->insertWidget(n++, card(popupText(record, "name"), popupText(record, "create_time"), false, record));
}

QWidget* ChatControlsPopup::card(const QString& title, const QString& time, bool creation, const Json& record)
{
    // Created without a parent; the list layout it is inserted into gives it one, and with that an
    // owner.
    auto* card = new QWidget;
    card->setObjectName(creation ? QStringLiteral("creationCard") : QStringLiteral("fileCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(creation ? QStringLiteral("#creationCard { background: #3D3D3A; border-radius: 6px; } "
                                                  "#creationCard QLabel { color: white; }")
                                 : QStringLiteral("#fileCard { border: 1px solid #D0D3D9; border-radius: 6px; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(6, 6, 6, 6);
    // Brings both kinds of record to one shape: the text shown by the tile is then always under
    // "content", which means record.content.content for a creation and record.content for a file.
    const auto content = creation && record.is_object() ? record.value("content", Json::object()) : record;
    auto* tile = new PopupTapTarget(
        creation ? QStringLiteral("◆") : QStringLiteral("📄"),
        [title, text = popupText(content, "content")] { content_dialog::show(title, text); }, card);
    tile->setObjectName(QStringLiteral("cardTile"));
    tile->setFixedSize(50, 50);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(creation ? QStringLiteral("background: #30302E; border-radius: 6px; color: white;")
                                 : QStringLiteral("background: #257CFF; border-radius: 6px; color: white;"));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    // Only a creation's title reacts to clicks; a file's is a plain label. The lambda copies the
    // whole record because the reference passed in points into a list that can change before the
    // click.
    QLabel* name = creation ? new PopupTapTarget(
                       title, [this, record] { openCreation(record); }, card)
                            : plainLabel(title, card);
    name->setObjectName(QStringLiteral("cardTitle"));
    name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    // Shortens only the visible label, to 260 pixels; the tile's dialog still receives the full
    // title captured above.
    name->setText(name->fontMetrics().elidedText(title, Qt::ElideRight, 260));
    texts->addWidget(name);
    auto* when = plainLabel(time, card);
    when->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(when);
    row->addLayout(texts, 1);
    return card;
}

void ChatControlsPopup::openCreation(const Json& record)
{
    PreviewController& preview = m_controller.preview();
    // The data is stored before the pane is asked for, so that whatever reacts to the change
    // already finds this creation and not the previous one.
    preview.sandboxData = record.value("content", Json::object());
    preview.showSandboxChange(true);
}
