/*
 * Chooses the search client: an installed factory makes it, and without one, or after an empty one
 * is set, the settings give an HTTP client.
 */
#include "platform/sdk/MapSearchClient.h"

#include "platform/sdk/MapSearchClientHttp.h"

namespace sdk {

namespace {
MapSearchClient::Factory& factory() {
    static MapSearchClient::Factory f;
    return f;
}
}  // namespace

std::shared_ptr<MapSearchClient> MapSearchClient::create() {
    if (factory()) return factory()();
    return MapSearchClientHttp::fromSettings();
}

void MapSearchClient::setFactory(Factory f) {
    factory() = std::move(f);
}

}  // namespace sdk
