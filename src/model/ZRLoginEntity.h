#pragma once

#include <optional>
#include <span>
#include <string>

#include "src/model/NumberValue.h"
#include "src/model/RecordFields.h"

// The signed-in passenger. Texts are optional and numbers are NumberValue because a field may
// have no value at all (a missing stored key), which is not the same as an empty text or 0.
class ZRLoginEntity {
  public:
    NumberValue userId;  // sent as "uid"
    std::optional<std::string> userPhone;
    std::optional<std::string> userPassword;
    std::optional<std::string> userName;  // nickname
    NumberValue longitude;                // the passenger's last position
    NumberValue latitude;
    std::optional<std::string> homeAddress;
    std::optional<std::string> workAddredd;
    std::optional<std::string> commomAddress;
    std::optional<std::string> homeAddressLongitude;  // degrees, as text
    std::optional<std::string> workAddreddLongitude;
    std::optional<std::string> commomAddressLongitude;
    std::optional<std::string> homeAddressLatitude;
    std::optional<std::string> workAddreddLatitude;
    std::optional<std::string> commomAddressLatitude;
    std::optional<std::string> userLocation;  // the city the passenger is in
    std::optional<std::string> token;         // the login token, input of GetToken
    NumberValue isSetPayPass;
    NumberValue Preferentialvolume;       // coupon amount
    std::optional<std::string> yanZheng;  // the SMS code of the last sign-in
    NumberValue userFreeMoney;            // balance, yuan
    NumberValue userGiveMoney;            // gift money, yuan; never stored
    NumberValue xiaofei;                  // tip of the order being paid, yuan

    // Every field with its keys: where it is stored in the user defaults (none: the secure store
    // keeps it, or it is never stored), and its key in the sign-in answer and in the passenger
    // information answer (none: that answer does not carry it).
    struct Field {
        FieldMember<ZRLoginEntity> member;
        const char* stored;
        const char* signIn;
        const char* info;
    };
    static std::span<const Field> fields();

    // The three address shortcuts (home, work, frequent), each an address text with its
    // coordinates as text.
    struct Address {
        std::optional<std::string> ZRLoginEntity::*address;
        std::optional<std::string> ZRLoginEntity::*latitude;
        std::optional<std::string> ZRLoginEntity::*longitude;
    };
    static std::span<const Address> addresses();
};
