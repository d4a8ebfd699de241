// The outermost view: draws, over the application column it wraps, the window's title strip and
// the draggable notes button that opens the user's notes in a movable, resizable panel. Keeps the
// panel's position, size and last note in local storage; hides the button on the login route
// (event bus "router"). Until the user drags it, the button keeps clear of the page's controls
// and texts (button_spot.h). Mounted once for the whole run.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>

class DragDialog;
class WindowTitleStrip;

class FloatingNote : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSide = 50;

    explicit FloatingNote(QWidget* child, QWidget* parent = nullptr);
    ~FloatingNote() override;

    QWidget* notesButton() const { return m_button; }
    WindowTitleStrip* titleStrip() const { return m_strip; }
    bool buttonVisible() const { return m_buttonVisible; }
    bool panelOpen() const { return m_panelOpen; }
    QPointF buttonPosition() const { return m_buttonPosition; }
    // Whether the button waits for the page to settle before it is placed again.
    bool buttonPlacementPending() const { return m_replace.isActive(); }
    std::optional<QPointF> panelPosition() const { return m_panelPosition; }
    QSizeF panelSize() const { return m_panelSize; }
    DragDialog* panel() const { return m_panel; }

    // Opens the notes panel (the button's press).
    void _toggleNote();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "router" with the route name shows or hides the notes button.
    void onBusEvent(const std::optional<QString>& name, const std::optional<QString>& data);
    // Moves the button by a pointer movement, kept inside the host.
    void moveButton(QPointF movement);
    // Puts a button the user has not dragged at its default spot, or the nearest clear one.
    void placeButton();
    void keepOrPlaceButton();
    QPoint clearSpotOverPage(QPoint preferred) const;
    std::pair<QWidget*, QPoint> pageAtItsPlace() const;
    enum class PageChange { None, Layout, Scroll };
    // What an event of `watched` tells of the page under the button.
    PageChange pageChange(QObject* watched, QEvent::Type type) const;
    void loadGeometry();
    void layoutOverlay();
    void closePanel();

    QWidget* m_child;
    WindowTitleStrip* m_strip;
    QWidget* m_button;
    QPointF m_buttonPosition{20, 100};
    // Set after the first frame, cleared by the user's drag.
    bool m_placedByHost = false;
    // Hidden until then: the first frame has no button at a spot it leaves.
    bool m_placedOnce = false;
    QTimer m_replace;
    std::optional<QPointF> m_panelPosition;
    QSizeF m_panelSize{300, 200};
    bool m_panelOpen = false;
    bool m_buttonVisible = true;
    QPointer<DragDialog> m_panel;
    QPointF m_pressPointer;
    bool m_dragged = false;
};
