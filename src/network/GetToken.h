#pragma once

#include <functional>
#include <optional>
#include <string>

// The per-request "token" form field: the MD5 of the login token (or, before sign-in, of the
// SMS-code application constant) with 16 randomly drawn positions overwritten from the MD5 of
// the token key shared with the server, followed by those positions as base-32 digits. 48
// characters, different on every call, so the login token itself never travels.
class GetToken {
  public:
    // None for none.
    static std::optional<std::string> getToken(const std::optional<std::string>& text);

    // The settings "tokenKey" (16 characters) and "smsAppConstant" (19 characters).
    static std::string tokenKey();
    static std::string smsAppConstant();

    // Replaces the random draw of a position from 0 to 30 (tests); none restores it.
    static void setPositionSource(std::function<int()> source);
};
