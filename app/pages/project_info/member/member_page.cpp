#include "pages/project_info/member/member_page.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_controller.h"
#include "pages/project_info/member/member_row.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/project_list/project_search_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QString progressText(double progress)
{
    QString text = QString::number(progress, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

MemberPage::MemberPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<MemberController>())
    , m_progress(new QLabel)
    , m_bar(new QProgressBar)
    , m_count(new QLabel)
    , m_rowsHost(new QWidget)
    , m_rows(new QVBoxLayout(m_rowsHost))
    , m_add(new QPushButton(QStringLiteral("＋ 添加成员")))
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<MemberController>());

    auto* search = new ProjectSearchBox(QStringLiteral("搜索人名"));
    m_search = search->field();
    m_search->setText(m_controller->name);
    const auto searchFor = [this](const QString& text) {
        m_controller->name = text;
        m_controller->getData();
    };
    connect(search, &ProjectSearchBox::edited, m_controller, searchFor);
    connect(search, &ProjectSearchBox::submitted, m_controller, searchFor);

    m_progress->setStyleSheet(QStringLiteral("font-size: 14px;"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_count->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_rowsHost);
    m_rows->addWidget(m_count);
    m_rows->addStretch();

    m_add->setObjectName(QStringLiteral("addMemberButton"));
    m_add->setFixedHeight(44);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 8px; "
                                        "border: none; }"));
    connect(m_add, &QPushButton::clicked, this, [this] { AddMemberSheet::show(m_controller); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(m_controller->title));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->setSpacing(10);
    body->addWidget(m_progress);
    body->addWidget(m_bar);
    body->addWidget(search);
    body->addWidget(scroll, 1);
    body->addWidget(m_add);
    column->addLayout(body, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

void MemberPage::rebuild()
{
    m_progress->setText(QStringLiteral("项目进度(") + progressText(m_controller->progress) + QStringLiteral("%)"));
    m_bar->setValue(int(qBound(0.0, m_controller->progress, 100.0) * 10));
    m_count->setText(QString::number(m_controller->memberModal.total) + QStringLiteral("成员"));
    // Look-only pages change nothing.
    m_add->setVisible(m_controller->type != QLatin1String("look"));

    for (MemberRow* row : std::as_const(m_rowList)) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rowList.clear();
    m_rowList.append(new MemberRow(m_controller->groupItem, m_rowsHost));
    m_rows->insertWidget(0, m_rowList.first());
    for (const MemberDatum& member : m_controller->memberModal.data) {
        auto* row = new MemberRow(member, m_rowsHost);
        connect(row, &MemberRow::clicked, this, [this, row] { openMember(*row); });
        m_rows->insertWidget(m_rows->count() - 1, row);
        m_rowList.append(row);
    }
}

void MemberPage::openMember(const MemberRow& row) const
{
    const MemberDatum& member = row.member();
    Router::instance().toNamed(QStringLiteral("/task_control"),
        {{QStringLiteral("project_id"), member.projectId}, {QStringLiteral("user_id"), member.userId},
            {QStringLiteral("user_name"), member.name}, {QStringLiteral("type"), m_controller->type}});
}
