/*
 * Finds one stored address by its position in ZRLoginEntity::addresses() and copies its three
 * texts, so the result does not follow later changes to the user.
 */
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
    const auto shortcuts = ZRLoginEntity::addresses();
    if (!user || kind < 0 || static_cast<std::size_t>(kind) >= shortcuts.size()) return address;
    const auto& fields = shortcuts[static_cast<std::size_t>(kind)];
    // The table entry holds pointers to members of the user, and a member without a value reads as
    // an empty text.
    address.text = ((*user).*fields.address).value_or("");
    address.latitudeText = ((*user).*fields.latitude).value_or("");
    address.longitudeText = ((*user).*fields.longitude).value_or("");
    return address;
}

double PassengerAddress::latitude() const {
    return degreesOf(latitudeText);
}
double PassengerAddress::longitude() const {
    return degreesOf(longitudeText);
}
