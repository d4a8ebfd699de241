// The page of "/project_set" ("项目设置"): the back bar and one entry, "资料库", which opens
// "/project_kg" (with this page's "project_id" when it was given one). No state of its own.
#pragma once

#include <QWidget>

class ProjectSetPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectSetPage(QWidget* parent = nullptr);

private:
    QWidget* _buildListItem(const QString& title);

    QString m_projectId;
};
