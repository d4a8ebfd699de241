// What a page showed in its first frame: `look` runs at the page's first paint and its answer is
// kept, to compare with what the page shows at rest.
#pragma once

#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace testing_support {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* page, std::function<QStringList()> look)
        : m_look(std::move(look))
    {
        page->installEventFilter(this);
    }
    bool painted = false;
    QStringList seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            seen = m_look();
        }
        return false;
    }

private:
    std::function<QStringList()> m_look;
};

} // namespace testing_support
