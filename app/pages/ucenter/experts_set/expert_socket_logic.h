// The shared logic of the expert settings pages: the socket router (`sktOnAny`), which the
// WebSocket's connected hook reinstalls after every reconnection, for the expert being edited.
// Each page's logic derives from it with the id key its frames carry.
#pragma once

#include "framework/controller.h"

class ExpertSocketLogic : public Controller {
    Q_OBJECT
public:
    // The id of the expert whose knowledge base is being edited.
    QString editedExpertId;

    // Replaces this logic's WebSocket listener with the expert router.
    void sktOnAny();

protected:
    // `idKey`: the field of a frame's record that names its expert.
    explicit ExpertSocketLogic(const char* idKey);
    void onClose() override;

private:
    const char* m_idKey;
};
