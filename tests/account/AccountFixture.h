#pragma once

#include <memory>
#include <string>

#include "platform/base/Settings.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "src/common/StringMD5.h"
#include "src/screens/BaseViewController.h"
#include "tests/support/HomeScreenTest.h"

// The account and information screens on a navigation flow over a plain root screen, with a
// signed-in passenger (id 25, SMS code 654321) and the scripted web engine.
class AccountFixture : public test::HomeScreenTest {
  protected:
    static constexpr const char* kPhone = "13800138000";
    static constexpr const char* kSmsCode = "654321";

    void SetUp() override {
        HomeScreenTest::SetUp();
        ui::ScriptedWebEngine::clearPages();
        signIn();
        auto user = ZRLoginDefault::currentUser();
        user->yanZheng = kSmsCode;
        ZRLoginDefault::saveUser(user);
    }
    void TearDown() override {
        ui::ScriptedWebEngine::clearPages();
        HomeScreenTest::TearDown();
    }

    // `screen` pushed over a plain root, shown and settled.
    void open(const std::shared_ptr<ui::ViewController>& screen) {
        root = std::make_shared<BaseViewController>();
        nav = BaseNavViewController::create(root);
        window->setRootViewController(nav);
        settle();
        nav->pushViewController(screen, false);
        advance(1);
    }

    std::string api(const std::string& path) const { return backend.urlFor(path); }
    std::string site(const std::string& path) const { return backend.baseUrl() + "/xxx/" + path; }
    static std::string loginSuffix() {
        return std::string("/phone/") + kPhone + "/pwd/" + kSmsCode + "/ckstr/" +
               md5String(std::string(kPhone) + kSmsCode);
    }
    static std::string check(const char* settingKey) {
        return md5String(base::Settings::shared().text(settingKey) + "25");
    }

    std::shared_ptr<BaseViewController> root;
};
