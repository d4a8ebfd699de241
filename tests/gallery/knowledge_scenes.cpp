/*
 * Builds the route entries for the knowledge-layer pictures. Each builder makes one view, and
 * knowledgeSceneHost() centres it on a page and takes the page's ownership of it, either capped at
 * a given size or, with a width of 0, at the size the view asks for. Scenes tied to a project read
 * its id from the arguments of the route being opened, so the same route can show another project.
 */
#include "knowledge_scenes.h"

#include "gallery_scenes.h"

#include "components/file_write/chat/components/file_card_preview/file_card_preview.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/file_write/chat/components/share_model_box/share_model_box.h"
#include "components/file_write/writing_essentials/writing_essentials.h"
#include "framework/router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Far above the margins' 1: the view takes the room up to its width.
constexpr int kViewStretch = 1000;

QString knowledgeSceneProject()
{
    // A missing argument and an empty one both end up as the demo project 3106.
    const QString id = Router::instance().arguments().value(QStringLiteral("project_id")).toString();
    return id.isEmpty() ? QStringLiteral("3106") : id;
}

// The view centred on a page in the theme's canvas colour, as its dialog or side pane shows it
// (the page's own ground only: the view keeps its colours); as the dialog, it is no wider than the
// window.
QWidget* knowledgeSceneHost(QWidget* view, int width, int height)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("knowledgeSceneHost"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("#knowledgeSceneHost { background: palette(alternate-base); }"));
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    view->setParent(page);
    // A width of 0 means no cap: the height is then ignored as well, and the view keeps its own
    // limits.
    if (width > 0) {
        view->setMaximumSize(width, height); // lower in a low window
    }
    // With a cap, stretch 1000 against 1 on either side lets the view grow until it meets its
    // maximum, and the margins share the rest: a view of 480 in a row of 1600 leaves 560 on each
    // side. In a window narrower than the cap it shrinks instead. Without a cap, stretch 0 holds
    // the view at its size hint and the margins take all the spare room.
    row->addWidget(view, width > 0 ? kViewStretch : 0);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row, width > 0 ? kViewStretch : 0);
    column->addStretch(1);
    return page;
}

} // namespace

std::vector<RouteEntry> knowledgeScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer"),
        [] { return knowledgeSceneHost(KgCom::kgCom(knowledgeSceneProject(), [] {}), 480, 760); }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer_expert"), [] {
        return knowledgeSceneHost(KgCom::kgComOutlineExpert(QStringLiteral("ox1"), QString(), true), 464, 600);
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer_picker"), [] {
        return knowledgeSceneHost(KgCom::kgComSelect(
                                      knowledgeSceneProject(), Json::array({9100, 9103}), [] {}, [](const Json&) {}),
            520, 640);
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer_templates"), [] {
        // The size comes from the box's own constants, so the scene follows when they change.
        return knowledgeSceneHost(
            new ShareModelBox(knowledgeSceneProject(), [] {}), ShareModelBox::kWidth, ShareModelBox::kHeight);
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer_preview"), [] {
        const Json record{{"id", 9100}, {"name", "项目建设目标.docx"},
            {"content",
                "# 建设目标\n\n- 三年内园区单位产值能耗下降 15%\n- 建成分项计量体系\n\n| 指标 | 目标 |\n|---|---|\n| "
                "能耗下降 | 15% |"}};
        // The zeros leave the card at its own size, as no cap is set.
        return knowledgeSceneHost(new FileCardPreview(1, record, QString()), 0, 0);
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/knowledge_layer_form"),
        [] { return knowledgeSceneHost(new WritingEssentials({.pageType = 1}), 0, 0); }));
    return routes;
}
