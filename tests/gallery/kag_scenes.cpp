#include "kag_scenes.h"

#include "gallery_scenes.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/logs_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "scene_steps.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kKagGalleryProject = QStringLiteral("3106");

// A grey page with `content` centred, as a dialog shows it.
QWidget* kagOnGrey(QWidget* content, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("kagGalleryBarrier"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("#kagGalleryBarrier{background:#7F7F7F;}"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content, 1, alignment);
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
                panel->setFixedWidth(760);
                column->addWidget(panel, 1, Qt::AlignLeft);
                return page;
            }),
        galleryRoute(QStringLiteral("/gallery/kag_chat"),
            [] {
                auto* box = new KAGChatModelBox(QStringLiteral("101"), {}, kKagGalleryProject);
                runUntil(box, [box] {
                    if (!box->isVisible())
                        return false;
                    box->input()->field()->setPlainText(QStringLiteral("园区二期的节能措施有哪些？"));
                    box->sendMsg();
                    return true;
                });
                return kagOnGrey(box, {});
            }),
        galleryRoute(QStringLiteral("/gallery/kag_task_list"),
            [] { return kagOnGrey(new KAGTaskModelBox(QStringLiteral("101"))); }),
        galleryRoute(QStringLiteral("/gallery/kag_task_create"),
            [] {
                auto* box = new AddTaskModelBox(QStringLiteral("101"), {});
                box->jobName()->setText(QStringLiteral("设备运维手册抽取"));
                return kagOnGrey(box);
            }),
        galleryRoute(QStringLiteral("/gallery/kag_task_log"),
            [] { return kagOnGrey(new LogsModelBox(QStringLiteral("5004"), {})); }),
    };
}
