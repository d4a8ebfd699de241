// The atlas's doughnut: one ring segment a slice, clockwise from twelve o'clock in proportion to
// the slices' values (the ring 0.7 of the shorter side across, the hole 0.5), each shown label
// outside its segment on a short arm. A click (press and release on one segment) reports the segment's slice.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class DoughnutChart : public QWidget {
    Q_OBJECT
public:
    struct Slice {
        QString label;
        double value = 0; // a value of 0 or below has no segment
        QColor fill;
        QColor border;
        bool labelVisible = false;
    };

    explicit DoughnutChart(QWidget* parent = nullptr);

    void setSlices(QList<Slice> slices);
    const QList<Slice>& slices() const { return m_slices; }
    // The slice whose segment holds `point`, or -1 (the hole, outside the ring, no segment).
    int sliceAt(QPointF point) const;

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segment {
        int slice;
        double start; // degrees clockwise from twelve o'clock
        double span;
    };

    QList<Segment> segments() const;
    QRectF ring() const;

    QList<Slice> m_slices;
    int m_pressed = -1;
};
