#pragma once

#include <string>

// The address followed by the current passenger's web sign-in suffix:
// "<address>/phone/<phone>/pwd/<SMS code>/ckstr/<md5 of phone and code>". For the server's own
// pages, while a passenger is signed in. Never log the result unredacted (the log does that).
std::string urlStringWithLoginSuffix(const std::string& address);
