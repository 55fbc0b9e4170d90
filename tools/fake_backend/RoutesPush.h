#pragma once

#include <string>

#include "platform/base/Json.h"

namespace fake {

class FakeBackend;

// The push service the sandbox push client talks to, under "/push":
//   POST /push/register            -> {"registrationId": "..."}
//   GET  /push/messages?rid=&after= -> {"messages": [{"id", "content", "extras"}]}, held open
//                                      until a message comes or a second has passed
//   POST /push/send                -> queues a message for every registered client (or "rid"):
//        a JSON body {"content", "extras"[, "rid"]}, or the form field "kind" = "driver" or
//        "fare" for the two messages the app knows (so it can be sent by hand with curl)
void installPushRoutes(FakeBackend& backend);

// The same as POST /push/send, from a test in the same process.
void sendPushMessage(FakeBackend& backend, const std::string& content, const base::Json& extras);
// A driver accepted the order: "司机信息-->乘客" with the driver under "date".
void sendDriverAcceptedPush(FakeBackend& backend, const base::Json& driver);
// The running fare changed: "路程金额-->乘客" with the amount under "data" / "sum".
void sendFareUpdatePush(FakeBackend& backend, const std::string& sum);

}  // namespace fake
