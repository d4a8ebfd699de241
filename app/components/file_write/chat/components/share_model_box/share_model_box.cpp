/*
 * Lists knowledge templates page by page in two tabs and lets the user apply one to the project or
 * delete one. build() lays out the fixed parts once; rebuildRows() draws tabs and rows anew from
 * the current tab, list, selection and loading flag, and has to be called after these change.
 * Requests are coroutines that may outlast the box, so they keep a guarded pointer or copies of
 * what they need after the wait. A generation number, raised at every reset, tells a late answer
 * from a current one.
 */
#include "components/file_write/chat/components/share_model_box/share_model_box.h"

#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/file_write/chat/components/kg_com/kg_com_busy.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "components/line_icons/line_icons.h"
#include "components/load_more/load_more_list.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/json_qt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton* shareBoxButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ShareModelBox::ShareModelBox(QString projectId, std::function<void()> onUse, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_onUse(std::move(onUse))
{
    setObjectName(QStringLiteral("shareModelBox"));
    // build() comes first because the reset draws rows into the layout it creates; the reset then
    // sets the page number the first load reads.
    build();
    clearShareModelList();
    // A QCoro task starts at once and goes on when its handle is dropped, so the loading line is
    // already there when the constructor returns.
    getShareModelList();
}

void ShareModelBox::build()
{
    const KgComPalette palette = KgComPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    auto* heading = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("知识库模版列表"), this);
    title->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;"));
    heading->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("shareBoxClose"));
    close->setIcon(LineIcons::icon(LineIcons::Kind::Close, palette.secondary, 16));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &ShareModelBox::closeRequested);
    heading->addWidget(close);
    column->addLayout(heading);

    auto* tabs = new QHBoxLayout;
    // Tabs are appended in the order 1, 2, so rebuildRows() can match position + 1 with
    // `pageType`.
    for (int kind : {1, 2}) {
        auto* tab = shareBoxButton(kind == 1 ? QStringLiteral("共享") : QStringLiteral("收藏"),
            kind == 1 ? QStringLiteral("shareTab") : QStringLiteral("collectTab"), this);
        tab->setFlat(true);
        connect(tab, &QPushButton::clicked, this, [this, kind] { pageTypeChange(kind); });
        m_tabs << tab;
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_list = new LoadMoreList(content, this);
    m_list->setFooterVisible(false);
    connect(m_list, &LoadMoreList::loadMore, this, [this] { getShareModelList(); });
    column->addWidget(m_list, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = shareBoxButton(QStringLiteral("取消"), QStringLiteral("shareBoxCancel"), this);
    connect(cancel, &QPushButton::clicked, this, &ShareModelBox::closeRequested);
    footer->addWidget(cancel);
    auto* use = shareBoxButton(QStringLiteral("使用"), QStringLiteral("shareBoxUse"), this);
    // With nothing selected the id is empty, and confirmUse() answers with a hint instead of a
    // dialog.
    connect(use, &QPushButton::clicked, this, [this] { confirmUse(kg_file::text(curModel, "id"), false); });
    footer->addWidget(use);
    column->addLayout(footer);
}

void ShareModelBox::clearShareModelList()
{
    pageParams["page"] = 1;
    shareModelList = Json::array();
    reachedEnd = false;
    // A request may still be waiting here. Clearing the flag lets a new load start at once, and
    // the raised generation makes the old one drop its answer.
    isLoading = false;
    ++m_generation;
    rebuildRows();
}

QCoro::Task<void> ShareModelBox::getShareModelList()
{
    // Allows one load at a time, so repeated scroll signals cannot fetch the same page twice.
    if (isLoading || reachedEnd)
        co_return;
    QPointer<ShareModelBox> self(this);
    const int kind = pageType;
    // Taken before the wait and compared after it, to notice a reset in between.
    const int generation = m_generation;
    const long long page = pageParams.value("page", 1LL);
    const long long size = pageParams.value("size", 10LL);
    // Each load, a further page included, drops the selection; the empty id stands for "none".
    curModel = Json{{"id", ""}};
    isLoading = true;
    rebuildRows();
    Json query{{"project_id", m_projectId}, {"page", page}, {"size", size}};
    Json rows = Json::array();
    // Tells a failed request from an empty answer. After a failure the page number stays, so the
    // next scroll asks for the same page again; an empty answer ends the list.
    bool answered = false;
    try {
        auto load = kind == 1 ? ProjectAPI::getShareModelList(std::move(query))
                              : ProjectAPI::getCollectModelList(std::move(query));
        rows = co_await std::move(load);
        answered = true;
    } catch (const std::exception&) {
    }
    // The pointer is tested before the member is read. After a reset `isLoading` is left alone
    // too, since it may by now belong to a newer load.
    if (!self || generation != m_generation)
        co_return;
    isLoading = false;
    if (answered) {
        for (const Json& row : rows)
            shareModelList.push_back(row);
        // With size 10, ten rows move on to the next page and seven end the list. If there are
        // exactly 20 templates, a third, empty page ends it.
        if (rows.size() < size_t(size))
            reachedEnd = true;
        else
            pageParams["page"] = page + 1;
    }
    rebuildRows();
}

void ShareModelBox::pageTypeChange(int kind)
{
    pageType = kind;
    // The reset has to precede the load: otherwise a load still running for the other tab, or an
    // end already reached there, would make the new one return at once.
    clearShareModelList();
    getShareModelList();
}

void ShareModelBox::selectModel(const Json& row)
{
    // Copied before the redraw, because `row` lives in the click handler of a row widget that
    // rebuildRows() clears away.
    curModel = row;
    rebuildRows();
}

void ShareModelBox::rebuildRows()
{
    if (!m_rows)
        return;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setStyleSheet(i + 1 == pageType ? QStringLiteral("border:none;border-bottom:2px solid #257CFF;")
                                                   : QStringLiteral("border:none;"));
    clearLayout(m_rows);
    for (const Json& template_ : shareModelList)
        m_rows->addWidget(row(template_));
    if (isLoading) {
        auto* loading = new PlainLabel(QStringLiteral("加载中..."));
        loading->setObjectName(QStringLiteral("shareBoxLoading"));
        loading->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(loading);
    }
    m_rows->addStretch(1);
}

QWidget* ShareModelBox::row(const Json& template_)
{
    const KgComPalette palette = KgComPalette::current();
    const QString id = kg_file::text(template_, "id");
    // A missing `sharer` reads as null, which is not 1. Only rows marked this way get the tag and
    // the delete button.
    const bool mine = template_.value("sharer", Json()) == 1;
    // Without the test for an empty id, every row lacking an id would look selected while nothing
    // is.
    const bool selected = !id.isEmpty() && id == kg_file::text(curModel, "id");
    // The handler keeps its own copy of the template, so it does not depend on the list, which a
    // reset or deletion replaces.
    auto* row = new TapArea([this, template_] { selectModel(template_); });
    row->setObjectName(QStringLiteral("shareModelRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(selected
            ? QStringLiteral("#shareModelRow{background:#E8F1FF;border-radius:6px;}")
            : QStringLiteral("#shareModelRow{border-bottom:1px solid %1;}").arg(palette.border.name()));
    auto* column = new QVBoxLayout(row);
    auto* first = new QHBoxLayout;
    first->addWidget(elidedLine(kg_file::text(template_, "title"), 15, true, palette.text), 1);
    if (mine) {
        auto* tag = plainLabel(
            QStringLiteral("我的") + (pageType == 1 ? QStringLiteral("共享") : QStringLiteral("收藏")), row);
        tag->setObjectName(QStringLiteral("shareModelMine"));
        first->addWidget(tag);
    }
    auto* use = shareBoxButton(QStringLiteral("使用此模板"), QStringLiteral("shareModelUseRow"), row);
    // Uses this row's id directly, without selecting the row first.
    connect(use, &QPushButton::clicked, this, [this, id] { confirmUse(id, true); });
    first->addWidget(use);
    if (mine) {
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("shareModelDelete"));
        remove->setIcon(LineIcons::icon(LineIcons::Kind::Delete, palette.secondary, 16));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, id] { confirmDelete(id); });
        first->addWidget(remove);
    }
    column->addLayout(first);
    auto* second = plainLabel(kg_file::text(template_, "create_time") + QStringLiteral("   创建者:")
            + kg_file::text(template_, "user_name") + QStringLiteral("   使用次数:") + kg_file::text(template_, "sum"),
        row);
    second->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(palette.secondary.name()));
    column->addWidget(second);
    return row;
}

void ShareModelBox::confirmUse(const QString& id, bool fromRow)
{
    if (id.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请选择分享模版"));
        return;
    }
    QString text = QStringLiteral("使用模版时，自己的知识库将被替换，原有数据将清空，使用之前请做好备份,确定继续");
    if (fromRow)
        text += QStringLiteral("？");
    // The dialog's callbacks run later and may find the box gone, hence the guarded pointer and
    // the copied id.
    QPointer<ShareModelBox> self(this);
    Router::instance().dialog(
        [self, id, text] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = text,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [self, id] {
                        Router::instance().back();
                        // The coroutine is a lambda without captures: its closure is gone once
                        // this statement ends, while parameters are copied into the coroutine's
                        // frame and survive the wait.
                        if (self)
                            [](QPointer<ShareModelBox> box, QString templateId) -> QCoro::Task<void> {
                                const bool used = co_await box->useCurModel(templateId);
                                // Tested again, since the box may have been destroyed during the
                                // request.
                                if (used && box)
                                    emit box->closeRequested();
                            }(self, id);
                    }});
        },
        {.barrierDismissible = false});
}

QCoro::Task<bool> ShareModelBox::useCurModel(QString id)
{
    QPointer<ShareModelBox> self(this);
    // Copied so that it can still be called after the wait if the box no longer exists; nothing
    // below the wait reads a member.
    const auto onUse = m_onUse;
    Overlay::instance().showLoading(QStringLiteral("使用中..."));
    Json body{{"id", id}, {"project_id", m_projectId}};
    bool used = false;
    try {
        auto use
            = pageType == 1 ? ProjectAPI::useShareModel(std::move(body)) : ProjectAPI::useCollectModel(std::move(body));
        used = co_await std::move(use);
    } catch (const std::exception&) {
    }
    // Runs after success, refusal and exception alike, as the exception is swallowed above;
    // otherwise the loading overlay would stay up.
    kg_busy::dismissLoading();
    if (!used) {
        Overlay::instance().showToast(QStringLiteral("使用失败"));
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("使用成功"));
    // Called before the result is returned, so the owner's callback runs before confirmUse() asks
    // for the box to be closed.
    if (onUse)
        onUse();
    co_return true;
}

void ShareModelBox::confirmDelete(const QString& id)
{
    QPointer<ShareModelBox> self(this);
    Router::instance().dialog(
        [self, id] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [self, id] {
                        Router::instance().back();
                        if (self)
                            self->delShareModel(id);
                    }});
        },
        {.barrierDismissible = false});
}

// The id is taken by value because the dialog closure it comes from may be gone before the answer
// arrives.
QCoro::Task<void> ShareModelBox::delShareModel(QString id)
{
    QPointer<ShareModelBox> self(this);
    bool deleted = false;
    try {
        auto remove = pageType == 1 ? ProjectAPI::deleteShareModel(Json{{"id", id}})
                                    : ProjectAPI::deleteCollectModel(Json{{"id", id}});
        deleted = co_await std::move(remove);
    } catch (const std::exception&) {
    }
    // A refusal or an exception leaves both list and selection as they were.
    if (!self || !deleted)
        co_return;
    // Otherwise the footer's button would still offer the id of the deleted template.
    if (kg_file::text(curModel, "id") == id)
        curModel = Json{{"id", ""}};
    // Removed by id and not by position, because the list may have grown or been reloaded during
    // the wait.
    Json kept = Json::array();
    for (const Json& row : shareModelList)
        if (kg_file::text(row, "id") != id)
            kept.push_back(row);
    shareModelList = std::move(kept);
    rebuildRows();
    Overlay::instance().showToast(QStringLiteral("删除成功"));
}
