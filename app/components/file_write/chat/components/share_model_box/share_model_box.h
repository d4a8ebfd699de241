// The knowledge-base template list (`shareModelBox`): shared (1) and collected (2) templates of a
// project page by page, a selection, applying a template (which replaces the project's knowledge
// base) and deleting one's own. Pages load one at a time and stop after a short page. Shown as a
// dialog's content; `onUse` runs after a template was applied.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QWidget>
#include <functional>

class LoadMoreList;
class QVBoxLayout;

class ShareModelBox : public QWidget {
    Q_OBJECT
public:
    // The size of the dialog that shows the list.
    static constexpr int kWidth = 914;
    static constexpr int kHeight = 600;

    ShareModelBox(QString projectId, std::function<void()> onUse, QWidget* parent = nullptr);

    // shareModelBoxtate
    int pageType = 1;
    Json curModel = Json{{"id", ""}};
    Json shareModelList = Json::array();
    Json pageParams = Json{{"page", 1}, {"size", 10}}; // "page": the next page to load
    bool isLoading = false;
    bool reachedEnd = false; // a short page came: nothing more to ask for

    void clearShareModelList();
    // Loads the next page; nothing while one is loading or after the last one.
    QCoro::Task<void> getShareModelList();
    void pageTypeChange(int kind);
    void selectModel(const Json& row);
    QCoro::Task<bool> useCurModel(QString id);
    QCoro::Task<void> delShareModel(QString id);
    // "使用" and a row's "使用此模板": the confirmation, then useCurModel.
    void confirmUse(const QString& id, bool fromRow);
    void confirmDelete(const QString& id);

signals:
    void closeRequested();

private:
    void build();
    void rebuildRows();
    QWidget* row(const Json& template_);

    const QString m_projectId;
    const std::function<void()> m_onUse;
    QVBoxLayout* m_rows = nullptr;
    LoadMoreList* m_list = nullptr;
    QList<QWidget*> m_tabs;
    int m_generation = 0; // a new list (tab or start) drops the answers for the old one
};
