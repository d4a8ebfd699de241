/*
 * Grows one static list by a time-based tag per call, newest last.
 */
#include "config/get_tags.h"

#include <QDateTime>

namespace velmora_common {

QStringList GetTags::_chatTags;

void GetTags::createChatTag()
{
    _chatTags.append(QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch()));
}

} // namespace velmora_common
