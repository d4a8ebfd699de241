#include "components/file_write/chat/components/kg_com/kg_com_busy.h"

#include "framework/overlay.h"

#include <QApplication>
#include <QFileDialog>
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
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clearLayout(nested);
        }
        delete item;
    }
}

QStringList pickWithDialog(bool several)
{
    const QString title = QStringLiteral("选择文件");
    if (several)
        return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title);
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

} // namespace kg_busy
