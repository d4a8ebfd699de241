// The logic of the outline-expert settings page. So far only its socket router (`sktOnAny`), which the
// WebSocket's connected hook reinstalls after every reconnection; the page comes with the user
// centre. Owned by the Registry while its route lives.
#pragma once

#include "framework/controller.h"

class OutlineExpertsSetLogic : public Controller {
    Q_OBJECT
public:
    // The id of the expert whose knowledge base is being edited.
    QString editedExpertId;

    // Replaces this logic's WebSocket listener with the expert router.
    void sktOnAny();

protected:
    void onClose() override;
};
