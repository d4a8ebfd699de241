// A list row whose content slides towards its start under a drag and reveals a pane of action
// buttons at its end; a tap on an action closes the pane and runs it. A drag does not count as a
// tap on the content. Owned by its list.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

class QPushButton;

struct SlideAction {
    QString label;
    QColor background;
    std::function<void()> onPressed;
};

class SlideRow : public QWidget {
    Q_OBJECT
public:
    // `paneRatio`: the share of the row's width the pane takes. A row without actions never slides.
    SlideRow(QWidget* content, QList<SlideAction> actions, double paneRatio, QWidget* parent = nullptr);

    bool isOpen() const { return m_offset != 0; }
    void open();
    void close();
    QList<QPushButton*> actionButtons() const { return m_buttons; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int paneWidth() const;
    void setOffset(int offset);
    void watch(QWidget* widget);

    QWidget* m_content;
    QWidget* m_pane;
    QList<QPushButton*> m_buttons;
    double m_paneRatio;
    int m_offset = 0; // how far the content has slid, 0 ... paneWidth()
    int m_pressX = 0;
    int m_pressOffset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};
