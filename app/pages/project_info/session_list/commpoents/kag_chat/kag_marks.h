// The small state marks of the question answering, painted: a turning arc (running), a green check
// (#12A150), a grey dot and an amber cross (#FFBB33). Also the turning clock that animates them.
#pragma once

#include <QObject>
#include <QRectF>
#include <QVariantAnimation>

class QPainter;
class QWidget;

namespace kag_marks {

enum class Mark { None, Running, Done, Waiting, Failed };

// The state the client gives a step that was still running when its answer failed.
inline constexpr const char* kStepFailed = "FAILED";

// The step states "RUNNING", "FINISH", "WAITING" and kStepFailed; None for any other.
Mark ofStepState(const QString& state);
// The file states "running", "success", "error"; None for any other.
Mark ofFileState(const QString& state);

// Paints `mark` in `box`; `turn` (0 to 360) turns the running arc.
void paint(QPainter& painter, const QRectF& box, Mark mark, qreal turn);

} // namespace kag_marks

// Repaints its widget while running, a turn a second.
class KagTurnClock : public QObject {
    Q_OBJECT
public:
    explicit KagTurnClock(QWidget* widget);

    void setRunning(bool running);
    qreal turn() const { return m_turn; }

private:
    QVariantAnimation m_animation;
    qreal m_turn = 0;
};
