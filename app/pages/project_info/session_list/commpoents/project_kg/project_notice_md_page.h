// The material panel of a project (the workspace's "项目资料与信息"): the section bar ("资料库",
// "外部信息收集", "KAG知识库"), the library with its upload button and rows, and the slots of the other
// sections. Works with the shared ProjectKgMdController; closing the panel forgets the
// knowledge-base grants.
#pragma once

#include <QWidget>
#include <functional>

class MaterialList;
class ProjectKgMdController;
class QPushButton;
class QVBoxLayout;
struct ProjectKgModel;

// What fills the panel below its section bar for page types 2 and 3 (2 is the KAG section; a
// labelled placeholder stands in for a type without one).
using MaterialSectionFactory = std::function<QWidget*(const QString& projectId, QWidget* parent)>;
void setMaterialSectionFactory(int pageType, MaterialSectionFactory factory);

class ProjectNoticeMdPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNoticeMdPage(QString projectId, QWidget* parent = nullptr);
    ~ProjectNoticeMdPage() override;

    ProjectKgMdController& controller() const { return *m_controller; }
    MaterialList* materialList() const { return m_list; }

private:
    void rebuild();
    QWidget* sectionButton(const QString& label, const QString& tip, int pageType);
    QWidget* materialRow(int index);
    void addToLayer(const ProjectKgModel& record);

    QString m_projectId;
    ProjectKgMdController* m_controller;
    QVBoxLayout* m_column;
    QWidget* m_bar = nullptr;
    QPushButton* m_upload = nullptr;
    MaterialList* m_list = nullptr;
    QWidget* m_section = nullptr;
    int m_shownPageType = 0;
};
