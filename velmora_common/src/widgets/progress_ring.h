// A small circular progress indicator: an arc for a known fraction, a turning arc otherwise, which
// turns only while the ring is shown. Owned by its parent widget.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace velmora_common {

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(qreal strokeWidth, QWidget* parent = nullptr);

    // A fraction from 0 to 1, or nothing for the running form.
    void setValue(std::optional<qreal> value);
    std::optional<qreal> value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_strokeWidth;
    std::optional<qreal> m_value;
    QVariantAnimation m_spin;
};

} // namespace velmora_common
