/*
 * Builds the material panel as a column: section bar on top, then either the library's upload
 * button and rows or one other section. The shared controller holds the page type and the records,
 * and each of its updates runs rebuild(), which redraws the bar and reconciles what stands below
 * it. Section buttons only change the controller's page type; the redraw follows from its update.
 * Row buttons act on a copy of the record they were built from, so they do not depend on the list
 * staying unchanged.
 */
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/layer_dialog.h"
#include "components/eic/chat/eic_chat_view.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "global.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_section.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_row.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One map for all panels, created on first use with the KAG section already in it. Page types
// without an entry fall through to materialSectionDefault().
QHash<int, MaterialSectionFactory>& materialSectionFactories()
{
    static QHash<int, MaterialSectionFactory> factories{
        {ProjectKgMdController::kKagPage,
            [](const QString& projectId, QWidget* parent) -> QWidget* { return new KagSection(projectId, parent); }},
    };
    return factories;
}

// The section without a registered factory: the external-information chat, else a placeholder.
QWidget* materialSectionDefault(int pageType, const QString& projectId, QWidget* parent)
{
    if (pageType == ProjectKgMdController::kExternalPage)
        return new EICChatView(projectId, parent);
    auto* label = new PlainLabel(QStringLiteral("KAG知识库（即将上线）"), parent);
    label->setObjectName(QStringLiteral("materialSectionPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString greyOf(const ThemeData& theme)
{
    return theme.hintColor.name();
}

} // namespace

// Replaces an earlier factory for the same page type. A section already on screen stays, since
// rebuild() asks for a factory only when it has no section to show.
void setMaterialSectionFactory(int pageType, MaterialSectionFactory factory)
{
    materialSectionFactories().insert(pageType, std::move(factory));
}

ProjectNoticeMdPage::ProjectNoticeMdPage(QString projectId, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_controller(ProjectKgMdController::shared())
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("projectNoticeMdPage"));
    m_column->setContentsMargins(10, 10, 0, 0);
    m_column->setSpacing(10);
    // Must exist before the first rebuild(), which puts it into the column.
    m_list = new MaterialList([this](int index) { return materialRow(index); }, this);
    m_controller->watch(this, [this] { rebuild(); });

    // The controller outlives each panel and may still hold another project's rows. They are
    // cleared and the project id is set before the requests go out. The page type is not reset, so
    // a new panel opens on the section shown last.
    m_controller->materialList.clear();
    m_controller->projectId = m_projectId;
    m_controller->getProjectKgList();
    m_controller->resetKgList();
    rebuild();
}

ProjectNoticeMdPage::~ProjectNoticeMdPage()
{
    // These values are kept in Global's storage, not in the panel, so they have to be reset here.
    // The second one becomes the text of an empty JSON object.
    Global::setStorageStrModel(QStringLiteral("kg_uuid"), "");
    Global::setStorageStrModel(QStringLiteral("kg_project_uuids"), "{}");
}

// The button gets no parent here; adding it to the bar's layout gives it one. The colour serves
// both border and text, and marks the current section.
QWidget* ProjectNoticeMdPage::sectionButton(const QString& label, const QString& tip, int pageType)
{
    const bool current = m_controller->pageType == pageType;
    const QString colour = current ? currentTheme().linkColor.name() : greyOf(currentTheme());
    auto* button = new QPushButton(label + QStringLiteral("  ⓘ"));
    button->setObjectName(QStringLiteral("section%1").arg(pageType));
    button->setToolTip(plainToolTip(tip));
    button->setFixedHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:0.5px solid %1;border-radius:8px;color:%1;"
                                         "font-size:14px;padding:0 10px;background:transparent;}")
                              .arg(colour));
    connect(button, &QPushButton::clicked, this, [this, pageType] { m_controller->pageTypeChange(pageType); });
    return button;
}

void ProjectNoticeMdPage::rebuild()
{
    // The old bar is detached at once but deleted later, because the click that led here may come
    // from one of its own buttons, which must survive until its signal has returned.
    if (m_bar) {
        m_bar->hide();
        m_bar->setParent(nullptr);
        m_bar->deleteLater();
    }
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(10);
    bar->addWidget(sectionButton(QStringLiteral("资料库"), QStringLiteral("存放项目资料（此处资料未进入AI知识库）"),
        ProjectKgMdController::kLibraryPage));
    bar->addWidget(sectionButton(QStringLiteral("外部信息收集"), QStringLiteral("可联网收集相关资料信息"),
        ProjectKgMdController::kExternalPage));
    bar->addWidget(sectionButton(
        QStringLiteral("KAG知识库"), QStringLiteral("KAG知识库的问答与知识抽取任务"), ProjectKgMdController::kKagPage));
    bar->addStretch(1);
    // Index 0 keeps the bar on top, whatever was added to the column before.
    m_column->insertWidget(0, m_bar);

    const int pageType = m_controller->pageType;
    const bool library = pageType == ProjectKgMdController::kLibraryPage;
    // Upload button and list are made once and then only shown or hidden, unlike the bar.
    if (!m_upload) {
        m_upload = new QPushButton(QStringLiteral("＋ 现有资料"), this);
        m_upload->setObjectName(QStringLiteral("uploadMaterial"));
        m_upload->setFlat(true);
        m_upload->setStyleSheet(QStringLiteral("font-weight:bold;text-align:left;"));
        connect(m_upload, &QPushButton::clicked, this, [this] { m_controller->onPickFile(); });
        m_column->addWidget(m_upload, 0, Qt::AlignLeft);
        m_column->addWidget(m_list, 1);
    }
    m_upload->setVisible(library);
    m_list->setVisible(library);
    if (library)
        m_list->reset(int(m_controller->materialList.size()));

    // A section is dropped only when the page type changes. Going from 3 to 3 keeps the chat and
    // its state through a controller update; 3 to 2 replaces it, and 3 to 1 removes it without a
    // successor.
    if (pageType != m_shownPageType && m_section) {
        m_section->hide();
        m_section->setParent(nullptr);
        m_section->deleteLater();
        m_section = nullptr;
    }
    if (!library && !m_section) {
        // An unregistered type yields an empty function, which selects the default section.
        const MaterialSectionFactory factory = materialSectionFactories().value(pageType);
        m_section = factory ? factory(m_projectId, this) : materialSectionDefault(pageType, m_projectId, this);
        m_column->addWidget(m_section, 1);
    }
    m_shownPageType = pageType;
}

// Builds the row for one position of the controller's list, called back by MaterialList. A
// position past the end gives null. A record without a bubble still gives a row, but an empty one
// without buttons.
QWidget* ProjectNoticeMdPage::materialRow(int index)
{
    if (index >= m_controller->materialList.size())
        return nullptr;
    const ProjectKgModel record = m_controller->materialList.at(index);
    const ThemeData& theme = currentTheme();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("materialRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 15, 10);
    line->setSpacing(0);
    QWidget* bubble = material_row::bubble(record, theme.colorScheme.onSurface, theme.cardColor, row);
    if (!bubble)
        return row;
    line->addWidget(bubble, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* actions = new QWidget(row);
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(4, 4, 0, 0);
    buttons->setSpacing(10);
    auto* add = new QPushButton(QStringLiteral("＋"), actions);
    add->setObjectName(QStringLiteral("addToLayer"));
    add->setToolTip(QStringLiteral("添加到知识库"));
    add->setFlat(true);
    add->setFixedSize(20, 20);
    auto* remove = new QPushButton(LineIcons::icon(LineIcons::Kind::Delete, theme.hintColor, 16), QString(), actions);
    remove->setObjectName(QStringLiteral("deleteMaterial"));
    remove->setFlat(true);
    remove->setFixedSize(20, 20);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    line->addWidget(actions, 0, Qt::AlignTop);
    line->addStretch(1);
    // The record is captured by value, because the controller's list can be refilled while this
    // row is still on screen.
    connect(add, &QPushButton::clicked, this, [this, record] { addToLayer(record); });
    connect(remove, &QPushButton::clicked, this,
        [this, id = record.id.value_or(QString())] { m_controller->delProjectKgList(id); });
    return row;
}

void ProjectNoticeMdPage::addToLayer(const ProjectKgModel& record)
{
    QPointer<ProjectKgMdController> controller(m_controller);
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait. It
    // does not use the panel either, so the panel may close while the layer dialog is open.
    [](QPointer<ProjectKgMdController> controller, ProjectKgModel record) -> QCoro::Task<void> {
        const int level = co_await layer_dialog::chooseLayer();
        if (level > 0 && controller)
            co_await controller->addToProjectKg(record, level);
    }(controller, record);
}
