#pragma once

#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/sdk/UnionPaySandbox.h"

// UnionPay plug-in double: records each started payment and ends the last one when the test
// says so, on the main loop as the plug-in does.
class FakeUnionPaySdk final : public sdk::UnionPaySdk {
  public:
    struct Started {
        std::string tn;
        std::string mode;
        std::weak_ptr<ui::ViewController> presenter;
    };

    bool startPay(const std::string& tn, const std::string& mode,
                  std::shared_ptr<ui::ViewController> presenter,
                  std::weak_ptr<sdk::UnionPayDelegate> delegate) override {
        if (!presenter || !sdk::UnionPaySandbox::canStart(tn, mode)) return false;
        started.push_back({tn, mode, presenter});
        lastDelegate = std::move(delegate);
        return true;
    }
    void finish(const std::string& result) {
        base::RunLoop::main().post([delegate = lastDelegate, result] {
            if (auto target = delegate.lock()) target->UPPayPluginResult(result);
        });
    }

    std::vector<Started> started;
    std::weak_ptr<sdk::UnionPayDelegate> lastDelegate;
};
