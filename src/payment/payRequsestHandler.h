#pragma once

#include <optional>
#include <string>

#include "platform/base/Json.h"

// One WeChat Pay attempt: places the unified order with WeChat Pay's order service (XML signed
// with MD5 and the merchant key, POSTed over verified HTTPS, waiting at most 5 seconds), checks
// the signed reply, and builds the signed client pay request from the prepay id. A running
// record of the steps (never the key) is kept for the log.
class payRequsestHandler {
  public:
    static constexpr double kOrderTimeoutSeconds = 5;

    // Sets the order service's address (and the authorities its certificate may come from)
    // from the settings "wechatPay.orderUrl" and "wechatPay.caFile"; empties the record.
    bool init(const std::string& appid, const std::string& mch_id);
    void setKey(const std::string& key);

    // The client pay request {"appid", "noncestr", "package", "partnerid", "prepayid",
    // "timestamp", "sign"}, or none when no prepay id was obtained. `price` is whole fen.
    std::optional<base::Json> sendPayReqWithPrice(const std::string& price, const std::string& name,
                                                  const std::string& attach);

    // The record so far; reading empties it.
    std::string getDebugifo();

    // MD5 (32 uppercase digits) of "k=v&" for the non-empty values in byte order of the keys
    // ("sign" and "key" left out), then "key=" and the merchant key.
    std::string createMd5Sign(const base::Json& dict);
    // The unified order's XML: the fields in the dictionary's order, values escaped, the
    // signature last.
    std::string genPackage(const base::Json& dict);
    // The prepay id of a placed order; none on a failed request or a refused or unsigned reply.
    std::optional<std::string> sendPrepay(const base::Json& dict);

    std::string payUrl;
    std::string caFile;
    double timeoutSeconds = kOrderTimeoutSeconds;

  private:
    std::string appid_;
    std::string mchid_;
    std::string spkey_;
    std::string debugInfo_;
};
