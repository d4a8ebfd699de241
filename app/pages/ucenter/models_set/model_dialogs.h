// The two dialogs of a model card: the edit dialog (name, model, maximum tokens, temperature and
// the three flags; "保存" closes it only when the save was accepted) and the delete confirmation.
// Each holds the card's entry for its whole life.
#pragma once

#include "pages/ucenter/models_set/models_set_logic.h"

void openEditModelDialog(ModelsSetLogic* logic, ModelsSetLogic::Entry entry);
void openDeleteModelDialog(ModelsSetLogic* logic, ModelsSetLogic::Entry entry);
