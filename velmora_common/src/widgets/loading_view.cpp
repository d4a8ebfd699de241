#include "widgets/loading_view.h"

#include <QApplication>

LoadingView& LoadingView::singleton()
{
    static LoadingView view;
    return view;
}

bool LoadingView::show()
{
    if (m_showing)
        return true;
    QWidget* window = QApplication::activeWindow();
    if (!window) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return false;
    m_layer = new QWidget(window);
    m_layer->setAttribute(Qt::WA_NoSystemBackground);
    m_layer->setGeometry(window->rect());
    m_layer->show();
    m_layer->raise();
    m_showing = true;
    return true;
}

void LoadingView::dismiss()
{
    if (!m_showing)
        return;
    delete m_layer.data();
    m_showing = false;
}
