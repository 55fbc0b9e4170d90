#pragma once

namespace fake {

class FakeBackend;

// Installs every route set; the constructor of FakeBackend calls it.
void installDefaultRoutes(FakeBackend& backend);

// One install function per route set, each in its own Routes*.cpp.
void installRequestFacadeRoutes(FakeBackend& backend);
void installAccountRoutes(FakeBackend& backend);
void installPushRoutes(FakeBackend& backend);
// The map search service under "/mapsearch" (RoutesMapSearch.cpp).
void installMapSearchRoutes(FakeBackend& backend);
// Nearby cars that stay put in the city and move a little between polls (RoutesHome.cpp);
// installed after the facade's routes, so its "getdrivers" replaces the plain one.
void installHomeRoutes(FakeBackend& backend);
// An order's life from the call to the end of the trip (RoutesTrip.cpp); installed after the
// facade's routes, whose order endpoints it replaces.
void installTripRoutes(FakeBackend& backend);
// The fare-rule pages of the order confirmation (RoutesBooking.cpp).
void installBookingRoutes(FakeBackend& backend);

}  // namespace fake
