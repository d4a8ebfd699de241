// Reports drags inside its child as translation steps of a 4x4 transform; scale and rotation
// steps stay the identity. The child is clipped to the detector's bounds and never moved by it:
// the owner's callback decides what the transform does. Owned by its parent; owns the child.
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QWidget>
#include <cmath>
#include <functional>
#include <optional>

// Gives the step from the previous value to a new one, then keeps the new one as the previous.
template <typename T> class ValueUpdater {
public:
    explicit ValueUpdater(std::function<T(std::optional<T> previous, T next)> step)
        : m_step(std::move(step))
    {
    }
    T update(T next)
    {
        T result = m_step(m_previous, next);
        m_previous = next;
        return result;
    }
    void setPrevious(std::optional<T> value) { m_previous = value; }

private:
    std::optional<T> m_previous;
    std::function<T(std::optional<T>, T)> m_step;
};

class MatrixGestureDetector : public QWidget {
    Q_OBJECT
public:
    // Accumulated transform, translation step, scale step, rotation step.
    using TransformChanged = std::function<void(
        const QMatrix4x4& matrix, const QMatrix4x4& translation, const QMatrix4x4& scale, const QMatrix4x4& rotation)>;

    struct Options {
        TransformChanged onTransformChanged;
        bool allowTranslate = true;
        bool allowScale = true;
        bool allowRotate = true;
        bool clipContent = true;
        QMatrix4x4 initialTransform;
    };

    MatrixGestureDetector(QWidget* child, Options options, QWidget* parent = nullptr);

    const QMatrix4x4& transform() const { return m_transform; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Options m_options;
    QMatrix4x4 m_transform;
    QMatrix4x4 m_translationStep;
    QMatrix4x4 m_scaleStep;
    QMatrix4x4 m_rotationStep;
    ValueUpdater<QPointF> m_translationUpdater;
    ValueUpdater<double> m_scaleUpdater;
    ValueUpdater<double> m_rotationUpdater;
};
