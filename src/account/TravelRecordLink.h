#pragma once

#include <string>

// A link of the travel records page that the app acts on itself: "phoneto://<number>" calls the
// driver, "payto://<order id>" pays an unpaid trip. The value is the text after the link's last
// marker; the link is taken only when the address starts with its scheme and the value is a
// sane number or order id. A phone marker anywhere makes it a phone link.
class TravelRecordLink {
  public:
    static constexpr const char* kPhoneMarker = "phoneto://";
    static constexpr const char* kPayMarker = "payto://";

    enum class Kind { None, Phone, Pay };  // None: an ordinary address, loaded as usual

    Kind kind = Kind::None;
    std::string value;
    bool taken = false;  // false: an app link the page may not follow (refused)

    static TravelRecordLink of(const std::string& url);

    // A telephone number: digits, "+" and "-", 3 to 20 characters.
    static bool isPhoneNumber(const std::string& text);
    // An order id: 1 to 20 digits.
    static bool isOrderId(const std::string& text);
};
