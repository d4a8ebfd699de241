/*
 * Shows the shared controller's bases as cards and starts the dialogs their clicks lead to. A
 * change of the watched list rebuilds the cards, and each rebuild or resize schedules a check that
 * asks for another page while the cards are too few to scroll. The three actions run as detached
 * coroutines that wait for a password gate first. They hold copies and guarded pointers instead of
 * this section, because it can be gone before the user answers.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_section.h"

#include "components/common/flow_layout.h"
#include "components/common/layout_utils.h"
#include "components/load_more/load_more_list.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_base_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_create_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// The card container has to exist before the layout built on it, so the declaration order of
// m_cards and m_flow in the class matters.
KagSection::KagSection(QString projectId, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_controller(ProjectKgMdController::shared())
    , m_cards(new QWidget)
    , m_flow(new FlowLayout(m_cards, 12, 12))
{
    setObjectName(QStringLiteral("kagSection"));
    m_flow->setContentsMargins(0, 0, 10, 10);
    m_list = new LoadMoreList(m_cards, this);
    m_list->setObjectName(QStringLiteral("kagSectionList"));
    m_list->setFooterVisible(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    connect(m_list, &LoadMoreList::loadMore, this, [this] { m_controller->loadNextKgPage(); });
    m_controller->watch(this, QStringLiteral("kagList"), [this] { rebuildCards(); });
    // The controller is shared and may already hold records from earlier, so the cards are built
    // once without waiting for a change.
    rebuildCards();
}

void KagSection::rebuildCards()
{
    clearLayout(m_flow);
    for (const Json& record : m_controller->kgList) {
        auto* card = new KagBaseCard(record, m_cards);
        // Each handler keeps its own copy of the record, so it does not depend on kgList staying
        // unchanged while the card is on screen.
        connect(card, &KagBaseCard::opened, this, [this, record] { openBase(record); });
        connect(card, &KagBaseCard::deleteRequested, this, [this, record] { delKAGkg(record); });
        connect(card, &KagBaseCard::buildRequested, this,
            [record] { KAGTaskModelBox::open(kag_grants::textOf(record.value("id", Json()))); });
        m_flow->addWidget(card);
        card->show(); // at once, so the fill check below measures it
    }
    // Added after the loop, so the new-base card stays last and is present even when there are no
    // records.
    auto* add = new KagBaseCard(m_cards);
    connect(add, &KagBaseCard::opened, this, &KagSection::addKAGkg);
    m_flow->addWidget(add);
    add->show();
    m_cards->updateGeometry();
    // Deferred to the event loop, so the check runs after the current rebuild and not in the
    // middle of a controller notification.
    QTimer::singleShot(0, this, &KagSection::fillWhileShort);
}

void KagSection::fillWhileShort()
{
    const int width = m_list->viewport()->width();
    // Without a width the flow height means nothing, and a hidden section should not load pages; a
    // later resize schedules the check again.
    if (width <= 0 || !isVisible())
        return;
    // A list that cannot scroll has no end for the user to reach. With a viewport 600 high, cards
    // taking 420 or exactly 600 ask for a page, while 601 does not.
    if (m_flow->heightForWidth(width) <= m_list->viewport()->height())
        m_controller->loadNextKgPage();
}

void KagSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &KagSection::fillWhileShort);
}

void KagSection::openBase(const Json& record)
{
    const QString baseId = kag_grants::textOf(record.value("id", Json()));
    const bool locked = KagBaseCard::hasPassword(record);
    [](QString baseId, bool locked, QString projectId) -> QCoro::Task<void> {
        QString grant = kag_grants::baseGrant(baseId);
        // A base without a password opens with whatever grant is stored, possibly none; a locked
        // one asks just when no grant is held. An empty answer means the dialog was closed, so
        // nothing opens.
        if (locked && grant.isEmpty()) {
            grant = co_await kag_password::askBasePassword(baseId);
            if (grant.isEmpty())
                co_return;
        }
        KAGChatModelBox::open(baseId, grant, projectId);
    }(baseId, locked, m_projectId);
}

void KagSection::addKAGkg()
{
    QPointer<ProjectKgMdController> controller(m_controller);
    [](QPointer<ProjectKgMdController> controller) -> QCoro::Task<void> {
        // The controller is tested after the wait, as it may have been destroyed while the
        // password dialog was open.
        if (co_await kag_password::managementGate() && controller)
            KagCreateDialog::open(controller);
    }(controller);
}

void KagSection::delKAGkg(const Json& record)
{
    QPointer<ProjectKgMdController> controller(m_controller);
    // The record is taken by value: the caller's reference points into a card's click handler,
    // which goes away when the cards are rebuilt.
    [](QPointer<ProjectKgMdController> controller, Json record) -> QCoro::Task<void> {
        if (!co_await kag_password::managementGate() || !controller)
            co_return;
        // Shared by all clicks on this confirmation, so a second click during a running request
        // does not send another delete.
        auto deleting = std::make_shared<bool>(false);
        const auto confirmation = [controller, record, deleting]() -> QWidget* {
            // No onConfirm is given, because the dialog must stay open until the server has
            // answered; the click handler below closes it.
            auto* dialog = showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该KAG知识库？"),
                .onCancel = [] { Router::instance().back(); }});
            QPointer<QWidget> shown(dialog);
            QObject::connect(
                dialog->confirmButton(), &QPushButton::clicked, dialog, [controller, record, deleting, shown] {
                    if (*deleting || !controller)
                        return;
                    *deleting = true;
                    [](QPointer<ProjectKgMdController> controller, Json record, std::shared_ptr<bool> deleting,
                        QPointer<QWidget> shown) -> QCoro::Task<void> {
                        bool deleted = false;
                        if (controller)
                            deleted = co_await controller->delKAGkg(record);
                        *deleting = false;
                        // After a failure the dialog stays and the cleared flag allows a retry.
                        // Without the test of shown, back() could close another page if this
                        // dialog is already gone.
                        if (deleted && shown)
                            Router::instance().back();
                    }(controller, record, deleting, shown);
                });
            return dialog;
        };
        DialogOptions options;
        options.name = QStringLiteral("kagDeleteBase");
        options.barrierDismissible = false;
        co_await Router::instance().dialog(confirmation, options);
    }(controller, record);
}
