#include "src/ride/PassengerAddress.h"

#include "src/model/NumberValue.h"
#include "src/model/ZRLoginDefault.h"

namespace {

double degreesOf(const std::string& text) {
    return NumberValue(base::Json(text)).doubleValue();
}

}  // namespace

PassengerAddress PassengerAddress::of(int kind) {
    PassengerAddress address;
    auto user = ZRLoginDefault::currentUser();
    if (!user) return address;
    switch (kind) {
        case kHome:
            address.text = user->homeAddress.value_or("");
            address.latitudeText = user->homeAddressLatitude.value_or("");
            address.longitudeText = user->homeAddressLongitude.value_or("");
            break;
        case kWork:
            address.text = user->workAddredd.value_or("");
            address.latitudeText = user->workAddreddLatitude.value_or("");
            address.longitudeText = user->workAddreddLongitude.value_or("");
            break;
        case kCommon:
            address.text = user->commomAddress.value_or("");
            address.latitudeText = user->commomAddressLatitude.value_or("");
            address.longitudeText = user->commomAddressLongitude.value_or("");
            break;
        default:
            break;
    }
    return address;
}

double PassengerAddress::latitude() const {
    return degreesOf(latitudeText);
}
double PassengerAddress::longitude() const {
    return degreesOf(longitudeText);
}
