#include "widgets/im_views.h"

#include "config/permissions.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "res/str_res.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velmora_common {

void IMViews::showToast(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    Overlay::instance().showToast(text);
}

void IMViews::openDownloadSheet(std::function<void()> onDownload)
{
    DialogOptions options;
    options.barrierColor = Qt::transparent;
    auto shown = Router::instance().bottomSheet(
        [onDownload = std::move(onDownload)] {
            auto* sheet = new QWidget;
            auto* column = new QVBoxLayout(sheet);
            auto* item = new QPushButton(StrRes::download(), sheet);
            item->setFlat(true);
            item->setMinimumHeight(48);
            QObject::connect(item, &QPushButton::clicked, sheet, [onDownload] {
                Router::instance().back();
                Permissions::storage(onDownload);
            });
            column->addWidget(item);
            return sheet;
        },
        options);
}

} // namespace velmora_common
