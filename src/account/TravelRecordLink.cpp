/*
 * Sorts an address by the marker it contains and checks the text after that marker. The kind and
 * value are filled in even for a refused link, so a caller must test taken before using the value.
 */
#include "src/account/TravelRecordLink.h"

#include <algorithm>
#include <cctype>

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string afterLast(const std::string& text, const std::string& marker) {
    return text.substr(text.rfind(marker) + marker.size());
}

}  // namespace

TravelRecordLink TravelRecordLink::of(const std::string& url) {
    TravelRecordLink link;
    if (url.find(kPhoneMarker) != std::string::npos) {
        link.kind = Kind::Phone;
        link.value = afterLast(url, kPhoneMarker);
        link.taken = startsWith(url, kPhoneMarker) && isPhoneNumber(link.value);
    } else if (url.find(kPayMarker) != std::string::npos) {
        link.kind = Kind::Pay;
        link.value = afterLast(url, kPayMarker);
        link.taken = startsWith(url, kPayMarker) && isOrderId(link.value);
    }
    return link;
}

bool TravelRecordLink::isPhoneNumber(const std::string& text) {
    return text.size() >= 3 && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) {
               // Where char is signed, bytes above 127 are negative, which isdigit does not accept
               // without the cast.
               return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-';
           });
}

bool TravelRecordLink::isOrderId(const std::string& text) {
    return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}
