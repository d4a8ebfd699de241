// The widgets that draw the Overlay's state on a window: the notice layer (busy indicator,
// progress, toast, icon notices) covering the window, and the snackbar at its top. Owned by
// their window; the Overlay keeps guarded pointers to them.
#pragma once

#include "framework/overlay.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace framework {

class NoticeView : public QWidget {
    Q_OBJECT
public:
    explicit NoticeView(QWidget* window);
    void setState(Overlay::Kind kind, const QString& text, Overlay::Mask mask, double progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRect& area) const;

    Overlay::Kind m_kind = Overlay::Kind::None;
    QString m_text;
    Overlay::Mask m_mask = Overlay::Mask::None;
    double m_progress = 0;
    int m_spinAngle = 0;
    QTimer m_spin;
};

class SnackbarView : public QWidget {
    Q_OBJECT
public:
    explicit SnackbarView(QWidget* window);
    void setContent(const QString& title, const QString& message, bool closable);

signals:
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* m_title;
    QLabel* m_message;
    QWidget* m_close;
};

} // namespace framework
