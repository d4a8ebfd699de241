// Gallery scenes of the wallet: the payment QR dialog over the wallet page.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> walletScenes();
