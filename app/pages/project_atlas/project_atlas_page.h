// The project atlas page "/project_atlas": the title bar "管理图谱", the period chooser, the four
// category tiles, and the doughnut chart with its legend; a tap on a segment opens that category's
// sliding panel. Rebuilt on every controller update. Owned by its route.
#pragma once

#include <QList>
#include <QWidget>
#include <chrono>

struct AtlasSlice;
class ProjectAtlasController;
class QLabel;
class QToolButton;

class ProjectAtlasPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectAtlasPage(QWidget* parent = nullptr);

    QToolButton* periodChip() const { return m_period; }
    // The tiles' name and counter labels, in category order.
    const QList<QLabel*>& tileNames() const { return m_tileNames; }
    const QList<QLabel*>& tileNumbers() const { return m_tileNumbers; }
    // The doughnut's slices as last shown; none while the chart library cannot be loaded.
    QList<AtlasSlice> chartSlices() const;

    // A tap on the segment at `index`: its panel opens kPanelDelay later.
    void openSegment(int index);
    static constexpr std::chrono::milliseconds kPanelDelay{100};

private:
    void rebuild();

    ProjectAtlasController* m_controller;
    QToolButton* m_period;
    QList<QLabel*> m_tileNames;
    QList<QLabel*> m_tileNumbers;
    QList<QLabel*> m_legend;
    QWidget* m_chart = nullptr; // the chart library's doughnut, or its notice when it cannot be loaded
};
