// The call page's "connecting" animation: a painted spinner 50 units wide, centred in its area.
// Owned by the call controls.
#pragma once

#include <QTimer>
#include <QWidget>

class LiveLoadingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 50;

    explicit LiveLoadingView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
