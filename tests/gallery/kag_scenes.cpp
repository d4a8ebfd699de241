/*
 * Builds the route entries for the KAG pictures, each pairing a route name with a function that
 * makes its page. The panel scene lays its widget straight into a page; the other scenes go
 * through underDialog(), whose blank page opens a dialog over itself after the builder has
 * returned. A scene that needs more than an open dialog then works on the real widgets: the chat
 * scene repeats a step until its box is there, and the creation scene fills in the job name right
 * after opening.
 */
#include "kag_scenes.h"

#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/logs_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "scene_steps.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kKagGalleryProject = QStringLiteral("3106");

// An empty page that opens a dialog over itself once it shows.
QWidget* underDialog(std::function<void()> open)
{
    auto* page = new QWidget;
    // The zero delay puts the opening off to the next pass of the event loop, after the builder
    // has handed the page back. With the page as the timer's context, nothing opens if the page is
    // destroyed before that.
    QTimer::singleShot(0, page, std::move(open));
    return page;
}

} // namespace

std::vector<RouteEntry> kagScenes()
{
    return {
        galleryRoute(QStringLiteral("/gallery/kag_section"),
            [] {
                auto* page = new QWidget;
                page->setAutoFillBackground(true);
                auto* column = new QVBoxLayout(page);
                auto* panel = new ProjectNoticeMdPage(kKagGalleryProject);
                panel->controller().pageTypeChange(ProjectKgMdController::kKagPage);
                panel->setMaximumWidth(760); // narrower in a narrow window, as its place in the client is
                auto* row = new QHBoxLayout;
                // Stretch 1 against the spacer's 0 gives the panel all the width up to its
                // maximum, and the spacer only what is left: in a row of 1000 pixels about 760 and
                // 240.
                row->addWidget(panel, 1);
                row->addStretch();
                column->addLayout(row, 1);
                return page;
            }),
        galleryRoute(QStringLiteral("/gallery/kag_chat"),
            [] {
                auto* page = underDialog([] { KAGChatModelBox::open(QStringLiteral("101"), {}, kKagGalleryProject); });
                runUntil(page, [] {
                    const QList<QWidget*> boxes = shownWidgets(QStringLiteral("KAGChatModelBox"));
                    auto* box = boxes.isEmpty() ? nullptr : qobject_cast<KAGChatModelBox*>(boxes.first());
                    // The box is missing on the first tries, as the dialog opens from a timer;
                    // false has the step tried again.
                    if (!box)
                        return false;
                    // sendMsg() is handed no text, so the question has to be in the input's field
                    // before the call. Returning true afterwards ends the step, which keeps the
                    // question from being sent twice.
                    box->input()->field()->setPlainText(QStringLiteral("园区二期的节能措施有哪些？"));
                    box->sendMsg();
                    return true;
                });
                return page;
            }),
        galleryRoute(QStringLiteral("/gallery/kag_task_list"),
            [] { return underDialog([] { KAGTaskModelBox::open(QStringLiteral("101")); }); }),
        galleryRoute(QStringLiteral("/gallery/kag_task_create"),
            [] {
                return underDialog([] {
                    AddTaskModelBox::open(QStringLiteral("101"), {});
                    // The dialog is looked for in the window's widget tree in the same callback
                    // that opened it, so this relies on open() having built it by the time it
                    // returns.
                    for (auto* box : Router::instance().pageHost()->window()->findChildren<AddTaskModelBox*>())
                        box->jobName()->setText(QStringLiteral("设备运维手册抽取"));
                });
            }),
        galleryRoute(QStringLiteral("/gallery/kag_task_log"),
            [] { return underDialog([] { LogsModelBox::open(QStringLiteral("5004"), {}); }); }),
    };
}
