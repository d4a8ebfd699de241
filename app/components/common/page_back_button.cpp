/*
 * Makes a parentless button, which the layout it is added to gives an owner; the click handler is
 * bound to the button and ends with it.
 */
#include "components/common/page_back_button.h"

#include "components/common/icon_image.h"
#include "framework/router.h"

#include <QIcon>
#include <QPushButton>

QPushButton* pageBackButton(const QColor& tint, const QString& objectName)
{
    auto* back = new QPushButton;
    back->setObjectName(objectName);
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), tint, 18));
    QObject::connect(back, &QPushButton::clicked, back, [] { Router::instance().back(); });
    return back;
}
