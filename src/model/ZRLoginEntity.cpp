#include "src/model/ZRLoginEntity.h"

namespace {

using E = ZRLoginEntity;

// Stored texts first, then stored numbers, in the order the defaults file has always kept them;
// the token and the SMS code go to the secure store and the gift money is never stored.
const ZRLoginEntity::Field kFields[] = {
    {&E::userName, "username", "nickname", "nickname"},
    {&E::userPassword, "userPassword", nullptr, nullptr},
    {&E::userPhone, "userPhone", "phone", nullptr},
    {&E::homeAddress, "userhome", nullptr, "home_addr"},
    {&E::homeAddressLongitude, "homeAddressLongitude", nullptr, "home_lon"},
    {&E::homeAddressLatitude, "homeAddressLatitude", nullptr, "home_lat"},
    {&E::workAddredd, "userwork", nullptr, "com_addr"},
    {&E::workAddreddLongitude, "workAddressLongitude", nullptr, "com_lon"},
    {&E::workAddreddLatitude, "workAddressLatitude", nullptr, "com_lat"},
    {&E::commomAddress, "usercommom", nullptr, "common_addr"},
    {&E::commomAddressLongitude, "commomAddressLongitude", nullptr, "common_lon"},
    {&E::commomAddressLatitude, "commomAddressLatitude", nullptr, "common_lat"},
    {&E::userLocation, "UserLocation", nullptr, nullptr},
    {&E::userId, "userId", "uid", nullptr},
    {&E::latitude, "latutide", nullptr, nullptr},
    {&E::longitude, "longitude", nullptr, nullptr},
    {&E::isSetPayPass, "userIsSetPayPass", nullptr, nullptr},
    {&E::Preferentialvolume, "Preferentialvolume", nullptr, "coupons"},
    {&E::userFreeMoney, "userFreemoney", nullptr, "balance"},
    {&E::xiaofei, "xiaofei", nullptr, nullptr},
    {&E::token, nullptr, "token", nullptr},
    {&E::yanZheng, nullptr, "valcode", nullptr},
    {&E::userGiveMoney, nullptr, nullptr, "givemon"},
};

const ZRLoginEntity::Address kAddresses[] = {
    {&E::homeAddress, &E::homeAddressLatitude, &E::homeAddressLongitude},
    {&E::workAddredd, &E::workAddreddLatitude, &E::workAddreddLongitude},
    {&E::commomAddress, &E::commomAddressLatitude, &E::commomAddressLongitude},
};

}  // namespace

std::span<const ZRLoginEntity::Field> ZRLoginEntity::fields() {
    return kFields;
}

std::span<const ZRLoginEntity::Address> ZRLoginEntity::addresses() {
    return kAddresses;
}
