// The frame both conversation views put around a row: the row slides to reveal "删除", which
// marks the conversation read (not on AI rows or the system row), and a tap on the content opens
// the row. The page fills the content and owns the frame.
#pragma once

#include "models/conversation_info.h"

class ProjectNoticeController;
class SlideRow;
class TapArea;

struct NoticeRow {
    SlideRow* frame;
    TapArea* content;
};

NoticeRow makeNoticeRow(ProjectNoticeController* controller, const ConversationInfo& row, const QString& projectId);
