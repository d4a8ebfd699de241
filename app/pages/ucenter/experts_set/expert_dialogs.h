// The three dialogs of an expert card: the edit dialog (name, and for experts the opening line,
// the background and up to five recommended questions; "保存" closes it only after an accepted
// save), the knowledge-base dialog holding the knowledge panel, and the delete confirmation.
#pragma once

#include "pages/ucenter/experts_set/experts_logic.h"

void openEditExpertDialog(ExpertsLogic* logic, ExpertsLogic::Record record);
void openExpertKnowledgeDialog(ExpertsLogic* logic, ExpertsLogic::Record record);
void openDeleteExpertDialog(ExpertsLogic* logic, ExpertsLogic::Record record);
