/*
 * Builds the route entries for the chat panels at the side of a report or project. Most scenes
 * need a state that a user would reach by clicking and waiting, so they give runUntil() a step
 * that looks at the panel, does the next thing that is possible and returns true when the picture
 * is ready. Such a step returns false while something is still loading or being answered, and must
 * cope with being called again. The route's arguments choose the variant and are read while the
 * scene is built.
 */
#include "panel_scenes.h"

#include "gallery_scenes.h"
#include "scene_steps.h"

#include "components/amendment/chat/amendment_chat_view.h"
#include "components/amendment/chat/amendment_chat_view_controller.h"
#include "components/amendment/chat/compoents/amendment_history_view.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "components/eic/chat/eic_chat_view.h"
#include "components/eic/chat/eic_chat_view_controller.h"
#include "components/expert/chat/expert_chat_view.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "components/floating_expert/floating_expert.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "utils/event_bus.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fallback stands in only for a missing argument; one that is given but empty stays empty.
QString panelSceneArgument(const char* key, const char* fallback)
{
    return Router::instance().arguments().value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toString();
}

// The expert panel; with "ask", one question is sent and, once answered, the first code tile's
// preview opens (its diagram rendered by the server's page).
QWidget* expertPanelScene()
{
    auto* view = new ExpertChatView(panelSceneArgument("project", "3106"));
    // Any non-empty value of "ask" starts the conversation; without it the panel is shown as it
    // opens.
    if (panelSceneArgument("ask", "").isEmpty())
        return view;
    QPointer<ExpertChatView> panel(view);
    bool asked = false;
    // The lambda is mutable because it keeps its own copy of `asked` from one call to the next;
    // the local variable outside does not change.
    runUntil(view, [panel, asked]() mutable {
        ExpertChatViewController& c = *panel->controller();
        if (!asked) {
            // The question waits until the panel has its expert and a first message, so it is not
            // sent into a conversation that is still loading.
            if (c.expertId != QLatin1String("e-1") || c.engine().messages().empty())
                return false;
            c.isConnectPKG = false;
            c.engine().input = QStringLiteral("请梳理一下项目推进流程");
            c.engine().sendMsg(SendMode::Normal);
            // Remembers that the question is out and leaves the answer to later calls; without it
            // each call would send the question again.
            asked = true;
            return false;
        }
        if (c.engine().isAnswering())
            return false;
        // The preview decides the end: as long as it cannot be opened, the step is tried again.
        return previewLastAnswersCode(*panel->messageList(), c.engine(), c.preview());
    });
    return view;
}

// The amendment panel: "form" with two texts, "running" (stopped at its second step), "finished".
QWidget* amendmentPanelScene()
{
    auto* view = new AmendmentChatView(QStringLiteral("3105"), QStringLiteral("501"));
    const QString state = panelSceneArgument("state", "form");
    QPointer<AmendmentChatView> panel(view);
    // `sent` lives in the lambda, so the texts are filled in and sent in one call and the progress
    // is watched in the following ones.
    runUntil(view, [panel, state, sent = false]() mutable {
        AmendmentChatViewController& c = *panel->controller();
        // Both boxes are needed below, and the second one may not exist yet.
        if (!panel->box(1))
            return false;
        if (!sent) {
            panel->box(0)->setPlainText(QStringLiteral("把第一章的标题改为“项目背景与意义”"));
            panel->box(1)->setPlainText(QStringLiteral("第二段补充近三年的政策背景，并注明出处"));
            if (state == QLatin1String("form"))
                return true;
            c.sendMsg();
            sent = true;
            return false;
        }
        // Tests for 2 or more, not exactly 2, as the run may move on between two calls.
        if (state == QLatin1String("running") && c.step() >= 2) {
            c.engine().endBusy();
            c.engine().abortReply(); // the picture keeps the second step running
            return true;
        }
        // The running state can end only in the branch above. Any other value than "form" and
        // "running" is treated as "finished": the engine has to be idle and the step to be 5, as
        // being idle alone could also mean that the run stopped early.
        return state != QLatin1String("running") && !c.engine().isAnswering() && c.step() == 5;
    });
    return view;
}

QWidget* amendmentHistoryScene()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    auto* box = new AmendmentHistoryView(QStringLiteral("3105"), QStringLiteral("501"), page);
    box->setMaximumSize(600, 480); // centred, and narrower in a narrow window
    column->addWidget(box);
    return page;
}

// The material panel on its section "外部信息收集": the demo's conversation on its two-answer
// branch, the answer's code tile previewed in the pane.
QWidget* eicChatScene()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    auto* materials = new ProjectNoticeMdPage(panelSceneArgument("project", "3106"), page);
    column->addWidget(materials);
    QPointer<ProjectNoticeMdPage> panel(materials);
    runUntil(page, [panel] {
        auto* section = panel->findChild<QPushButton*>(QStringLiteral("section3"));
        auto* view = panel->findChild<EICChatView*>();
        // The chat view is found only after its section has been opened. Until then each call
        // clicks the section's button, if that is there, and leaves the search to the next call.
        if (!view) {
            if (section)
                section->click();
            return false;
        }
        EICChatViewController& c = *view->controller();
        // Tried again until the conversation has loaded far enough for its code tile to be
        // previewed.
        return previewLastAnswersCode(*view->messageList(), c.engine(), c.preview());
    });
    return page;
}

// A report page stand-in under the floating expert host, which opens the expert panel once it is
// shown in the window.
QWidget* floatingExpertScene()
{
    auto* page = new PlainLabel(QStringLiteral("报告撰写页"));
    page->setAlignment(Qt::AlignCenter);
    page->setAutoFillBackground(true);
    auto* host = new FloatingExpert(page, QStringLiteral("3106"), QStringLiteral("501"));
    // `kind` is read while the scene is built and kept in the lambda, so a later change of route
    // cannot alter which event is fired.
    runUntil(host, [host, kind = panelSceneArgument("kind", "floating_expert")] {
        if (!host->isVisible())
            return false;
        // Fired only when the host is visible, and a single time, since the step ends here. The
        // event carries its kind and no data.
        eventBus().fire(BusModel{kind, std::nullopt});
        return true;
    });
    return host;
}

} // namespace

std::vector<RouteEntry> panelScenes()
{
    // The scene functions are passed uncalled; each builds its widget when its route asks for it,
    // when the route's arguments are there to be read.
    return {galleryRoute(QStringLiteral("/gallery/expert_panel"), expertPanelScene),
        galleryRoute(QStringLiteral("/gallery/amendment_panel"), amendmentPanelScene),
        galleryRoute(QStringLiteral("/gallery/amendment_history"), amendmentHistoryScene),
        galleryRoute(QStringLiteral("/gallery/floating_expert"), floatingExpertScene),
        galleryRoute(QStringLiteral("/gallery/eic_chat"), eicChatScene)};
}
