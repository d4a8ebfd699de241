// The IM session controller and the push controller that start-up registers for the whole run,
// for the pages that reach them.
#pragma once

class IMController;
class PushController;

// The registered IM session controller, or nullptr while none is registered.
IMController* getIm();
// The registered push controller, or nullptr while none is registered.
PushController* getImPush();
