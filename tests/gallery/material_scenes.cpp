/*
 * Builds the route entries for the project material pictures. The panel scene sits at the left of
 * a plain page, while the start-point form and the picker are centred on grey by centredOnGrey().
 * startPointScene() serves two routes with one form: it is either filled with sample data at once,
 * or left empty and asked to open its template list when it has become visible.
 */
#include "material_scenes.h"

#include "gallery_scenes.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_md_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/dialog_frame.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"
#include "scene_steps.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kGalleryProject = QStringLiteral("3106");

// A grey page with `content` centred, as a dialog shows it.
QWidget* centredOnGrey(QWidget* content)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("galleryBarrier"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The selector names the page itself, so the grey does not spread to the content's own
    // widgets.
    page->setStyleSheet(QStringLiteral("#galleryBarrier{background:#7F7F7F;}"));
    auto* column = new QVBoxLayout(page);
    // Centre alignment keeps the content at its preferred size instead of stretching it over the
    // page.
    column->addWidget(content, 0, Qt::AlignCenter);
    return page;
}

// A filled form: a target, a frame and a background item with a finished, a running and a failed
// attachment.
void fillGalleryForm(StartPointController& controller)
{
    // One attachment for each of the three states, so that a single picture shows how all of them
    // are drawn.
    const Json files = Json::array({{{"name", "园区能耗月报.pdf"}, {"status", "success"}},
        {{"name", "现场调研纪要.docx"}, {"status", "start"}}, {{"name", "扫描件.pdf"}, {"status", "failed"}}});
    controller.fillFrom({{"target", "现状：园区能耗数据分散在各楼宇。目的：形成月度能耗分析报告。"},
        {"analysis", "一、现状梳理：汇总各楼宇用电。\n二、问题分析：找出高耗能时段。\n三、建议：制定节能措施。"},
        {"bg",
            Json::array({{{"title", "新背景信息"}, {"files", files}, {"content", ""}, {"remark", "重点关注 A 栋"},
                {"loading", false}}})}});
}

// The form is made without a parent; the frame and then the grey page take it in, so the caller
// owns everything through the returned page.
QWidget* startPointScene(bool withTemplateList)
{
    auto* form = new StartPointMdPage(kGalleryProject, {}, {}, {});
    if (withTemplateList)
        runUntil(form, [form] {
            // The form is not yet in a window while the scene is being built, so the list waits
            // for it to be visible. True ends the step, and the list is opened a single time.
            if (!form->isVisible())
                return false;
            form->openTemplateList();
            return true;
        });
    else
        fillGalleryForm(form->controller());
    return centredOnGrey(dialog_frame::framed(QStringLiteral("个性化模块"), form));
}

} // namespace

std::vector<RouteEntry> materialScenes()
{
    return {
        galleryRoute(QStringLiteral("/gallery/material_panel"),
            [] {
                auto* page = new QWidget;
                page->setAutoFillBackground(true);
                auto* column = new QVBoxLayout(page);
                auto* panel = new ProjectNoticeMdPage(kGalleryProject);
                panel->setMaximumWidth(520); // narrower in a narrow window, as its place in the client is
                auto* row = new QHBoxLayout;
                // The panel takes the width up to its maximum of 520 and the spacer the rest; in a
                // narrower window the spacer shrinks to nothing and the panel with it.
                row->addWidget(panel, 1);
                row->addStretch();
                column->addLayout(row, 1);
                return page;
            }),
        galleryRoute(QStringLiteral("/gallery/start_point"), [] { return startPointScene(false); }),
        galleryRoute(QStringLiteral("/gallery/template_list"), [] { return startPointScene(true); }),
        galleryRoute(QStringLiteral("/gallery/knowledge_picker"),
            [] { return centredOnGrey(new kgSelectMdPage(kGalleryProject, 0)); }),
    };
}
