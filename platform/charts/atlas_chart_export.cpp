// The atlas's doughnut on Qt Charts and the library's one export: its table.
#include "pages/project_atlas/atlas_chart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>

namespace {

// Shows a list of slices as a doughnut and reports mouse activity through two callbacks given at
// creation. Callers hold a plain QWidget and reach the view through the free functions in the
// exported table. A new list replaces the whole pie and is also kept, so it can be read back as it
// was given. A press anywhere on the viewport reports a position, while a click on a slice reports
// its index.
class AtlasChartView : public QChartView {
public:
    AtlasChartView(std::function<void(QPoint)> pressed, std::function<void(int)> clicked)
        : m_series(new QPieSeries)
        , m_pressed(std::move(pressed))
    {
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setBackgroundVisible(false);
        chart->setMargins(QMargins(0, 0, 0, 0));
        m_series->setHoleSize(0.5);
        // The chart takes ownership of the series here, and the view takes the chart in
        // setChart(), so m_series needs no delete.
        chart->addSeries(m_series);
        setChart(chart);
        setRenderHint(QPainter::Antialiasing);
        // Mouse events of a scroll area arrive at its viewport, not at the view itself.
        viewport()->installEventFilter(this);
        QObject::connect(m_series, &QPieSeries::clicked, this, [this, clicked = std::move(clicked)](QPieSlice* slice) {
            // Slices are appended in list order, so this index fits the list last set: a click on
            // the third slice gives 2.
            clicked(int(m_series->slices().indexOf(slice)));
        });
    }

    void setSlices(const QList<AtlasSlice>& slices)
    {
        m_slices = slices;
        // Deletes the old QPieSlice objects, so pointers to them must not outlive this call.
        m_series->clear();
        for (const AtlasSlice& slice : slices) {
            QPieSlice* shown = m_series->append(slice.label, slice.value);
            shown->setColor(slice.fill);
            shown->setBorderColor(slice.border);
            shown->setLabelVisible(slice.labelVisible);
            // The colour is copied now; a later palette change shows only after the next
            // setSlices().
            shown->setLabelColor(palette().color(QPalette::WindowText)); // the chart's own grey is for light grounds
        }
    }

    const QList<AtlasSlice>& slices() const { return m_slices; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport() && event->type() == QEvent::MouseButtonPress)
            m_pressed(viewport()->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        // The press is passed on, so slices still get their clicks.
        return QChartView::eventFilter(watched, event);
    }

private:
    QPieSeries* m_series;
    QList<AtlasSlice> m_slices;
    std::function<void(QPoint)> m_pressed;
};

QWidget* create(std::function<void(QPoint)> pressed, std::function<void(int)> clicked)
{
    return new AtlasChartView(std::move(pressed), std::move(clicked));
}

void setSlices(QWidget* chart, const QList<AtlasSlice>& slices)
{
    // Unchecked cast: the widget must come from create().
    static_cast<AtlasChartView*>(chart)->setSlices(slices);
}

QList<AtlasSlice> slices(const QWidget* chart)
{
    return static_cast<const AtlasChartView*>(chart)->slices();
}

} // namespace

extern "C" Q_DECL_EXPORT const AtlasChartLibrary* tavrix_atlas_chart()
{
    // Static, so the returned pointer stays valid after the call.
    static constexpr AtlasChartLibrary table{.create = &create, .setSlices = &setSlices, .slices = &slices};
    return &table;
}
