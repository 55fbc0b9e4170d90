#pragma once

#include <string>

// One of the signed-in passenger's stored addresses (0 home, 1 work, 2 common address): its
// text and position as stored. Empty when there is no passenger or no such address.
class PassengerAddress {
  public:
    enum Kind { kHome = 0, kWork = 1, kCommon = 2 };
    static constexpr const char* kUnsetMarker = "72830";

    static PassengerAddress of(int kind);

    std::string text;
    std::string latitudeText;
    std::string longitudeText;

    // A text that is neither empty nor the unset marker.
    bool isSet() const { return !text.empty() && text != kUnsetMarker; }
    // The coordinate texts read as numbers (0 when they hold none).
    double latitude() const;
    double longitude() const;
};
