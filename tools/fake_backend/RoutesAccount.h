#pragma once

#include <string>

namespace fake {

class FakeBackend;

// The sandbox's SMS code: every code "sent" by the fake back-end is this one.
inline constexpr const char* kSandboxSmsCode = "123456";

// Passengers known from the start: one with a nickname, one without (any other number signs in
// as a new passenger without a nickname).
inline constexpr const char* kPhoneWithNickname = "13800138000";
inline constexpr const char* kNicknameOfThatPhone = "张先生";
inline constexpr const char* kPhoneWithoutNickname = "13900139000";

// Sign-in with an SMS code: a number that asked for a code signs in only with the sandbox code.
// The passengers themselves (ids, tokens, nicknames, addresses) stay with the request facade's
// routes, which these wrap; the passenger with a nickname is made when the routes are installed.
void installAccountRoutes(FakeBackend& backend);

}  // namespace fake
