#pragma once

namespace fake {

class FakeBackend;

// Installs every route set; the constructor of FakeBackend calls it.
void installDefaultRoutes(FakeBackend& backend);

// One install function per route set, each in its own Routes*.cpp.
void installRequestFacadeRoutes(FakeBackend& backend);
void installAccountRoutes(FakeBackend& backend);
void installPushRoutes(FakeBackend& backend);

}  // namespace fake
