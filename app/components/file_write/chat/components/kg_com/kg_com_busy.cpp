/*
 * Dismisses the shared overlay while it is a Loading or Progress one, leaving other kinds alone.
 */
#include "components/file_write/chat/components/kg_com/kg_com_busy.h"

#include "framework/overlay.h"

namespace kg_busy {

void dismissLoading()
{
    const auto kind = Overlay::instance().kind();
    if (kind == Overlay::Kind::Loading || kind == Overlay::Kind::Progress)
        Overlay::instance().dismiss();
}

} // namespace kg_busy
