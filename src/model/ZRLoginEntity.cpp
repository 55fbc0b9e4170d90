/*
 * Maps each stored or received key of the passenger record to the member it fills, so that code
 * which saves, loads or parses the record can walk one table instead of naming every member. A
 * null key means the field has no place in that source: userId has the key "uid" in the sign-in
 * answer but none in the information answer, and token has no user defaults key.
 */
#include "src/model/ZRLoginEntity.h"

namespace {

using Login = ZRLoginEntity;

// Stored texts first, then stored numbers, in the order the defaults file has always kept them;
// the token and the SMS code go to the secure store and the gift money is never stored.
const ZRLoginEntity::Field kLoginFields[] = {
    {&Login::userName, "username", "nickname", "nickname"},
    {&Login::userPassword, "userPassword", nullptr, nullptr},
    {&Login::userPhone, "userPhone", "phone", nullptr},
    {&Login::homeAddress, "userhome", nullptr, "home_addr"},
    {&Login::homeAddressLongitude, "homeAddressLongitude", nullptr, "home_lon"},
    {&Login::homeAddressLatitude, "homeAddressLatitude", nullptr, "home_lat"},
    {&Login::workAddredd, "userwork", nullptr, "com_addr"},
    {&Login::workAddreddLongitude, "workAddressLongitude", nullptr, "com_lon"},
    {&Login::workAddreddLatitude, "workAddressLatitude", nullptr, "com_lat"},
    {&Login::commomAddress, "usercommom", nullptr, "common_addr"},
    {&Login::commomAddressLongitude, "commomAddressLongitude", nullptr, "common_lon"},
    {&Login::commomAddressLatitude, "commomAddressLatitude", nullptr, "common_lat"},
    {&Login::userLocation, "UserLocation", nullptr, nullptr},
    {&Login::userId, "userId", "uid", nullptr},
    {&Login::latitude, "latutide", nullptr, nullptr},
    {&Login::longitude, "longitude", nullptr, nullptr},
    {&Login::isSetPayPass, "userIsSetPayPass", nullptr, nullptr},
    {&Login::Preferentialvolume, "Preferentialvolume", nullptr, "coupons"},
    {&Login::userFreeMoney, "userFreemoney", nullptr, "balance"},
    {&Login::xiaofei, "xiaofei", nullptr, nullptr},
    {&Login::token, nullptr, "token", nullptr},
    {&Login::yanZheng, nullptr, "valcode", nullptr},
    {&Login::userGiveMoney, nullptr, nullptr, "givemon"},
};

// Each row goes address, latitude, longitude, while the class declares the longitudes first. The
// three members have the same type, so a swapped pair would still compile.
const ZRLoginEntity::Address kAddresses[] = {
    {&Login::homeAddress, &Login::homeAddressLatitude, &Login::homeAddressLongitude},
    {&Login::workAddredd, &Login::workAddreddLatitude, &Login::workAddreddLongitude},
    {&Login::commomAddress, &Login::commomAddressLatitude, &Login::commomAddressLongitude},
};

}  // namespace

// The span points at an array with static storage, so callers may keep it.
std::span<const ZRLoginEntity::Field> ZRLoginEntity::fields() {
    return kLoginFields;
}

// Rows come in the order home, work, frequent.
std::span<const ZRLoginEntity::Address> ZRLoginEntity::addresses() {
    return kAddresses;
}
