#pragma once

#include <string_view>

#include "platform/base/Json.h"

// Reads WeChat Pay's XML reply into a flat dictionary: each child element of the root maps its
// name to its text (CDATA or plain), whatever white space stands between the elements. A reply
// that is not XML, or larger than 64 KiB, gives an empty dictionary.
class XMLHelper {
  public:
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    void startParse(std::string_view data);
    const base::Json& getDict() const { return dictionary_; }

  private:
    base::Json dictionary_ = base::Json::object();
};
