// The knowledge picker "从知识库选择" (914 x 600): one collapsible section per layer with its
// select-all row and material cards (with a preview of each), and "取消" / "选择". Works with the
// shared kgSelectController; "选择" hands the selection to the start-point form's item.
#pragma once

#include "utils/json.h"
#include <QWidget>

class QVBoxLayout;
class kgSelectController;

class kgSelectMdPage : public QWidget {
    Q_OBJECT
public:
    kgSelectMdPage(const QString& projectId, int position, QWidget* parent = nullptr);

    kgSelectController& controller() const { return *m_controller; }
    QSize sizeHint() const override { return {914, 600}; } // the dialog's size

private:
    void rebuild();
    QWidget* layerSection(const QString& key, const Json& entries);
    QWidget* FileCard(const QString& key, int index, const Json& entry);
    void showHelp(const QString& key);
    void showPreview(const Json& entry);

    int m_position;
    kgSelectController* m_controller;
    QVBoxLayout* m_layers;
};
