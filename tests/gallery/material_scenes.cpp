#include "material_scenes.h"

#include "gallery_scenes.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_md_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/dialog_frame.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kGalleryProject = QStringLiteral("3106");

// A grey page with `content` centred, as a dialog shows it.
QWidget* centredOnGrey(QWidget* content)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setStyleSheet(QStringLiteral("background:#7F7F7F;"));
    auto* column = new QVBoxLayout(page);
    column->addWidget(content, 0, Qt::AlignCenter);
    content->setStyleSheet(QString());
    return page;
}

QWidget* startPointScene(bool withTemplateList)
{
    auto* form = new StartPointMdPage(kGalleryProject, {}, {}, {});
    if (withTemplateList)
        QTimer::singleShot(300, form, [form] { form->openTemplateList(); });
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
                panel->setFixedWidth(520);
                column->addWidget(panel, 1, Qt::AlignLeft);
                return page;
            }),
        galleryRoute(QStringLiteral("/gallery/start_point"), [] { return startPointScene(false); }),
        galleryRoute(QStringLiteral("/gallery/template_list"), [] { return startPointScene(true); }),
        galleryRoute(QStringLiteral("/gallery/knowledge_picker"),
            [] { return centredOnGrey(new kgSelectMdPage(kGalleryProject, 0)); }),
    };
}
