// What a page showed in its first frame against what it shows at rest: a text in sight (a count, a
// percentage, a name, a field's value, a list's rows, a column's entries) that the first frame
// showed otherwise or not at all is a fault, unless the first frame said "加载中" in its place.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

class FirstFrameCheck : public QObject {
public:
    // Watches `page`, just opened (it may be held off screen until its data comes), for its first
    // paint.
    explicit FirstFrameCheck(QWidget* page);

    // The page's faults now that it is at rest; none when it was never painted.
    QStringList faults() const;
    // The faults of `stop` that count: those of a route in first_frame_known.txt are printed
    // instead.
    QStringList findings(const QString& stop) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_page;
    bool m_painted = false;
    QStringList m_first;
};
