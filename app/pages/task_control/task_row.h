// One row of the task page: a white card with the task's name and start, its description (or
// "暂无描述") and end, and its status in colour; a tap opens the details. Swiped, it offers
// "延期", "完成" (not for a finished task) and, for the project's owner, "删除"; a task under review
// and the view-only page do not swipe. Owned by the page's list.
#pragma once

#include "model/task_models.h"

class SlideRow;
class TaskControlController;
class QWidget;

SlideRow* makeTaskRow(TaskControlController* controller, const TaskDatum& task);
