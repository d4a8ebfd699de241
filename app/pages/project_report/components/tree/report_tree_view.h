// The outline tree of the report page (`Tree`): indented rows of the page controller's nodes,
// check boxes on leaves, expand arrows on parents, the selection, status marks and a context
// menu of four outline operations. Owns no data: it flips `expanded` and `checked` on the nodes
// and reports everything else through its callbacks. Rebuilt by the page with setTree().
#pragma once

#include "pages/project_report/report_tree.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace report_outline {

class Tree : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(ReportNode* node, const QString& kind)>;

    struct Params {
        Callback onMenu; // "editPrompt", "add", "edit", "del"
        Callback onClick; // "click"
        Callback onCheck; // "check", after `checked` changed
    };

    explicit Tree(Params params, QWidget* parent = nullptr);

    void setTree(const ReportForest& nodes, const QString& selectedId, bool isAutoWriting);
    // The row of the node with that id, for tests and the gallery; nullptr when not shown.
    QWidget* rowOf(const QString& id) const;

    // The context menu's entries and kinds, in order.
    static const QList<QPair<QString, QString>>& menuEntries();

private:
    void rebuild();
    void buildTree(const ReportForest& nodes, int depth);
    QWidget* buildItem(ReportNode* node, int depth);
    void openMenu(ReportNode* node, const QPoint& globalPos);

    Params m_params;
    ReportForest m_nodes;
    QString m_selectedId;
    bool m_isAutoWriting = false;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace report_outline
