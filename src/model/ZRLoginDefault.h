#pragma once

#include <memory>

#include "src/model/ZRLoginEntity.h"

// The sign-in flag and the passenger record in the user defaults; the login token and the SMS
// code in the secure store. Main thread.
class ZRLoginDefault {
  public:
    // Stores the sign-in flag ("onLogining") and forces the store to disk.
    static void changeLoingState(bool onLogining);
    // The stored sign-in flag; false when never set.
    static bool onLogining();
    // Writes every field to its key (a field without a value removes its key), the token and
    // the SMS code to the secure store, forces the store to disk and makes the record the one
    // in memory.
    static void saveUser(const std::shared_ptr<ZRLoginEntity>& user);
    // Removes the login token and the SMS code from the secure store and from the record in
    // memory (at log-out).
    static void removeStoredSecrets();
    // None when signed out. Else the record in memory (the same object every time), built
    // from the store when there is none yet.
    static std::shared_ptr<ZRLoginEntity> currentUser();

    // The record in memory for this run of the app, whatever the sign-in flag; none before the
    // first read or save. Signing out does not drop it.
    static std::shared_ptr<ZRLoginEntity> userInMemory();
    // Drops it, as a new start of the app does; the stores keep theirs.
    static void forgetUserInMemory();
};
