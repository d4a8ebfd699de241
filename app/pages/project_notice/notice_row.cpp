/*
 * Wraps a row's content in a tap area and a slide frame, both of which call back into the
 * controller. The callbacks own copies of the row and the project id.
 */
#include "pages/project_notice/notice_row.h"

#include "common/theme/theme_data.h"
#include "components/common/tap_area.h"
#include "components/slide_row/slide_row.h"
#include "pages/project_notice/notice_grouping.h"
#include "pages/project_notice/project_notice_controller.h"

#include <QPointer>

NoticeRow makeNoticeRow(ProjectNoticeController* controller, const ConversationInfo& row, const QString& projectId)
{
    // The widgets may outlive the controller; the guarded pointer turns a late tap into nothing.
    QPointer guarded(controller);
    auto* content = new TapArea([guarded, row, projectId] {
        if (guarded)
            guarded->openRow(row, projectId);
    });
    QList<SlideAction> actions;
    // AI rows have no IM conversation to mark as read, so they get no action.
    if (!isAiRow(row) && !isSystemConversation(row))
        actions << SlideAction{QStringLiteral("🗑 删除"), kAlertColor, [guarded, row] {
                                   if (guarded)
                                       guarded->markMsgRead(row);
                               }};
    return {new SlideRow(content, actions, 0.3), content};
}
