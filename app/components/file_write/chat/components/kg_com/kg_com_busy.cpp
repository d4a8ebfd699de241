#include "components/file_write/chat/components/kg_com/kg_com_busy.h"

#include "framework/overlay.h"

#include <QLayout>
#include <QWidget>

namespace kg_busy {

void dismissLoading()
{
    const auto kind = Overlay::instance().kind();
    if (kind == Overlay::Kind::Loading || kind == Overlay::Kind::Progress)
        Overlay::instance().dismiss();
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Kept as a child until deleted (a widget made a window here would make its deletion
            // look through every widget of the application), but hidden and nameless.
            widget->hide();
            widget->setObjectName(QString());
            for (QObject* child : widget->findChildren<QObject*>())
                child->setObjectName(QString());
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clearLayout(nested);
        }
        delete item;
    }
}

} // namespace kg_busy
