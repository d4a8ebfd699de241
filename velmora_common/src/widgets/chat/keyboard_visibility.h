// Stands in for the soft keyboard's visibility notifier on the desktop: the chat input box
// reports its text field gaining and losing focus, and message rows listen (they close an open
// long-press menu). One for the run.
#pragma once

#include <QObject>

namespace velmora_common {

class KeyboardVisibility : public QObject {
    Q_OBJECT
public:
    static KeyboardVisibility& instance();

    bool isVisible() const { return m_visible; }
    void report(bool visible)
    {
        m_visible = visible;
        emit changed(visible);
    }

signals:
    void changed(bool visible);

private:
    KeyboardVisibility() = default;
    bool m_visible = false;
};

} // namespace velmora_common
