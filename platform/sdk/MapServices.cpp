/*
 * Holds one process-wide settings object, made at its first use.
 */
#include "platform/sdk/MapServices.h"

namespace sdk {

MapServices& MapServices::sharedServices() {
    static MapServices services;
    return services;
}

}  // namespace sdk
