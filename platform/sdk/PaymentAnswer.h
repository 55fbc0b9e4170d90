#pragma once

#include <string>

namespace sdk {

// The answer a payment app's stand-in gives the payment that waits for it. Any program can open
// an address on the app (a later start, the desktop's handler of the app's schemes), so the
// answer's address carries a return key the stand-in drew for that one payment, and only that
// address, once, is the payment's answer.
class PaymentAnswer {
  public:
    // A payment starts waiting: a key of its own, and no answer yet.
    void await();
    // The key that the waiting payment's answer carries in its address.
    const std::string& returnKey() const { return key_; }
    // The stand-in answered the waiting payment by `url`.
    void give(std::string url);
    // Whether `url` is the answer given to the waiting payment, which then waits no more. Any
    // other address is logged as not `channel`'s answer and changes nothing.
    bool take(const std::string& url, const char* channel);
    // Whether a payment waits for its answer.
    bool waiting() const { return waiting_; }

  private:
    bool waiting_ = false;
    std::string key_;
    std::string url_;  // the answer's address, once given
};

}  // namespace sdk
