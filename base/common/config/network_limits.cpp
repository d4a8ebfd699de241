/*
 * Holds the process's one set of limits, changeable through the reference.
 */
#include "common/config/network_limits.h"

NetworkLimits& NetworkLimits::current()
{
    static NetworkLimits limits;
    return limits;
}
