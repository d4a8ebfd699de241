/*
 * Lays out a project's material library and keeps its list in step with the controller. The
 * constructor builds the column once and watches the controller; each notice runs refresh, which
 * hands the list a new row count, and the list gets its rows back through materialRow by index.
 * Deleting and adding go straight to the controller, so the page holds no records of its own.
 */
#include "pages/project_info/project_kg/project_kg_page.h"

#include "components/common/empty_state.h"
#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "pages/project_info/project_kg/project_kg_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_row.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ProjectKgPage::ProjectKgPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectKgController>())
    , m_list(new MaterialList([this](int index) { return materialRow(index); }, this))
    , m_add(new QPushButton(QStringLiteral("＋"), this))
{
    setObjectName(QStringLiteral("projectKgPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BackTitleBar(QStringLiteral("资料库"), this));
    column->addWidget(m_list, 1);
    // The project is looked at only while the page is built, so the choice between list and empty
    // state stays for the page's life.
    if (m_controller->projectId.isEmpty()) {
        m_empty = emptyState(QStringLiteral("未指定项目，暂无资料"));
        m_empty->setParent(this);
        column->addWidget(m_empty, 1);
        m_list->hide();
    }
    m_add->setObjectName(QStringLiteral("addMaterial"));
    m_add->setFixedSize(48, 48);
    m_add->setStyleSheet(
        QStringLiteral("QPushButton{background:#257CFF;color:white;border:none;border-radius:24px;font-size:22px;}"));
    m_add->setVisible(!m_controller->projectId.isEmpty());
    connect(m_add, &QPushButton::clicked, this, [this] { m_controller->onPickFile(); });
    m_controller->watch(this, [this] { refresh(); });
    refresh();
}

void ProjectKgPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is in no layout and must be placed by hand: on a 400 by 600 page it lands at 332,
    // 532. Raising it keeps it above the list.
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 20);
    m_add->raise();
}

void ProjectKgPage::refresh()
{
    m_list->reset(int(m_controller->materialList.size()));
}

QWidget* ProjectKgPage::materialRow(int index)
{
    if (index >= m_controller->materialList.size())
        return nullptr;
    const ProjectKgModel record = m_controller->materialList.at(index);
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(10, 5, 10, 5);
    if (QWidget* bubble = material_row::bubble(record, std::nullopt, std::nullopt, content))
        line->addWidget(bubble, 0, Qt::AlignLeft);
    line->addStretch(1);
    // The delete action captures the id, not the index, because indexes shift once a record is
    // gone.
    const QString id = record.id.value_or(QString());
    auto* row = new SlideRow(content,
        {SlideAction{
            QStringLiteral("删除"), QColor(0xF0, 0x41, 0x41), [this, id] { m_controller->delProjectKgList(id); }}},
        0.3);
    row->setObjectName(QStringLiteral("materialSlideRow"));
    return row;
}
