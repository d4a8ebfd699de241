// The main window's own 40-pixel title strip: logo, product name, window dragging (double click
// maximises or restores) and the minimise, maximise/restore and close buttons. Owned by the
// floating note host.
#pragma once

#include <QWidget>

class QToolButton;

class WindowTitleStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit WindowTitleStrip(QWidget* parent = nullptr);

    QToolButton* minimiseButton() const { return m_minimise; }
    QToolButton* maximiseButton() const { return m_maximise; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleMaximised();
    void refreshMaximiseIcon();

    QToolButton* m_minimise;
    QToolButton* m_maximise;
    QToolButton* m_close;
};
