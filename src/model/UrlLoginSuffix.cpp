/*
 * Builds the address from the current user's phone and code; a missing user or value becomes empty
 * text, keeping every path label.
 */
#include "src/model/UrlLoginSuffix.h"

#include "src/common/StringMD5.h"
#include "src/model/ZRLoginDefault.h"

std::string urlStringWithLoginSuffix(const std::string& address) {
    const auto user = ZRLoginDefault::currentUser();
    const std::string phone = user ? user->userPhone.value_or("") : "";
    const std::string code = user ? user->yanZheng.value_or("") : "";
    return address + "/phone/" + phone + "/pwd/" + code + "/ckstr/" + md5String(phone + code);
}
