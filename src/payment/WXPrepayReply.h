#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Json.h"

// WeChat Pay's reply to a unified order: XML whose "return_code" and "result_code" say whether
// the order was placed, signed with the merchant key as every message of WeChat Pay is.
class WXPrepayReply {
  public:
    // MD5 (32 uppercase digits) of "k=v&" for the non-empty text values in byte order of the
    // keys ("sign" and "key" left out), then "key=" and the merchant key. The signed text (never
    // the key) is added to `record`.
    static std::string md5Sign(const base::Json& dict, const std::string& key, std::string& record);
    // The prepay id of a reply that reports the order placed, is signed with `key` and names
    // one; none for anything else. Each step that fails is added to `record`.
    static std::optional<std::string> prepayId(std::string_view body, const std::string& key,
                                               std::string& record);
};
