#include "pages/home_project/home_project.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/layout_utils.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/load_more/load_more_list.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/home_project/project_card.h"
#include "pages/project_list/project_search_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HomeProject::HomeProject(QWidget* parent)
    : QWidget(parent)
    , m_controller(HomeProjectController::findOrPut())
    , m_search(new ProjectSearchBox(QStringLiteral("搜索项目")))
    , m_count(plainLabel())
    , m_grid(new QWidget)
    , m_cells(new QGridLayout(m_grid))
{
    setObjectName(QStringLiteral("homeProject"));
    setAttribute(Qt::WA_StyledBackground);
    followTheme(this, [this](const ThemeData& current) {
        setStyleSheet(QStringLiteral("#homeProject { background: %1; }").arg(current.colorScheme.background.name()));
    });

    auto* atlas = new QPushButton(QStringLiteral("▦"));
    atlas->setObjectName(QStringLiteral("atlasButton"));
    atlas->setFixedSize(34, 34);
    atlas->setStyleSheet(QStringLiteral("QPushButton { color: #257CFF; font-size: 24px; border: none; }"));
    connect(atlas, &QPushButton::clicked, this, [] { Router::instance().toNamed(QStringLiteral("/project_atlas")); });
    auto* bar = new ZuvCustomAppBar({.title = QStringLiteral("项目看板"), .leading = atlas});

    m_search->field()->setText(m_controller->searchText());
    connect(m_search, &ProjectSearchBox::edited, m_controller, &PagedProjectController::setSearchText);
    connect(m_search, &ProjectSearchBox::submitted, this, [this](const QString& text) {
        m_controller->setSearchText(text);
        m_controller->initGetList();
    });
    connect(m_controller, &PagedProjectController::searchTextChanged, m_search->field(), &QLineEdit::setText);

    auto* header = new QHBoxLayout;
    QFont bold = m_count->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    m_count->setFont(bold);
    header->addWidget(m_count);
    header->addStretch();
    m_endToggle = makeToggle(QStringLiteral("截止时间"), QStringLiteral("end_time"));
    m_createToggle = makeToggle(QStringLiteral("添加时间"), QStringLiteral("create_time"));
    header->addWidget(m_endToggle);
    header->addWidget(m_createToggle);

    m_cells->setContentsMargins(0, 0, 0, 0);
    m_cells->setHorizontalSpacing(16);
    m_cells->setVerticalSpacing(0);
    m_list = new LoadMoreList(m_grid);
    connect(m_list, &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(m_search);
    body->addLayout(header);
    body->addWidget(m_list, 1);
    column->addLayout(body, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

int HomeProject::columnCount(int width)
{
    if (width > 1012)
        return 4;
    if (width > 664)
        return 3;
    if (width > 524)
        return 2;
    return 1;
}

QPushButton* HomeProject::makeToggle(const QString& label, const QString& key)
{
    auto* toggle = new QPushButton(label);
    toggle->setProperty("sortKey", key);
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    connect(toggle, &QPushButton::clicked, m_controller, [this, key] { m_controller->onSort(key); });
    return toggle;
}

QPushButton* HomeProject::sortToggle(const QString& key) const
{
    return key == QLatin1String("end_time") ? m_endToggle : m_createToggle;
}

void HomeProject::rebuild()
{
    const auto& query = m_controller->query;
    m_count->setText(QString::number(query.value("total", qint64(0))) + QStringLiteral("进行中项目"));
    const QString orderBy = QString::fromStdString(query.value("order_by", std::string()));
    const bool ascending = query.value("sort", std::string()) == "ASC";
    const ThemeData& theme = currentTheme();
    const QColor text = theme.dark ? QColor(0xE1, 0xE1, 0xDE) : QColor(Qt::black);
    for (QPushButton* toggle : {m_endToggle, m_createToggle}) {
        const bool active = toggle->property("sortKey").toString() == orderBy;
        const QString label = toggle == m_endToggle ? QStringLiteral("截止时间") : QStringLiteral("添加时间");
        // The arrow of the direction in use is filled.
        toggle->setText(label + (active && ascending ? QStringLiteral(" ▲") : QStringLiteral(" △"))
            + (active && !ascending ? QStringLiteral("▼") : QStringLiteral("▽")));
        toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 12px; color: %1; }")
                                  .arg((active ? theme.linkColor : text).name()));
    }
    m_list->setFooter(m_controller->loadState, m_controller->fullPage());

    clearLayoutNow(m_cells);
    const auto& rows = m_controller->projectModal.data;
    for (int index = 0; index < rows.size(); ++index) {
        auto* cell = new QWidget;
        cell->setFixedHeight(ProjectCard::kCellHeight);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 20);
        cellColumn->addWidget(new ProjectCard(m_controller, rows[index], index));
        m_cells->addWidget(cell);
    }
    m_columns = 0;
    layoutCells();
}

// Places the cells in as many columns as the page's width allows.
void HomeProject::layoutCells()
{
    const int columns = columnCount(width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    QList<QWidget*> cells;
    for (int i = 0; i < m_cells->count(); ++i)
        cells.append(m_cells->itemAt(i)->widget());
    for (QWidget* cell : cells)
        m_cells->removeWidget(cell);
    for (int i = 0; i < cells.size(); ++i)
        m_cells->addWidget(cells[i], i / columns, i % columns);
    for (int c = 0; c < 4; ++c)
        m_cells->setColumnStretch(c, c < columns ? 1 : 0);
}

void HomeProject::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void HomeProject::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
