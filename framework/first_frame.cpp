/*
 * Stores the hold as a named direct child of the page, so finding it is a child lookup and
 * releasing the page is deleting that child.
 */
#include "framework/first_frame.h"

#include <QWidget>

namespace framework {
namespace {

const QString kHoldName = QStringLiteral("firstFrameHold");

} // namespace

void holdFirstFrame(QWidget* page)
{
    if (firstFrameHold(page))
        return;
    auto* hold = new QObject(page);
    hold->setObjectName(kHoldName);
}

void releaseFirstFrame(QWidget* page)
{
    delete firstFrameHold(page);
}

QObject* firstFrameHold(const QWidget* page)
{
    return page ? page->findChild<QObject*>(kHoldName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace framework
