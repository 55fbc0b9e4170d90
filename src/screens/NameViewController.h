#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/ui/TextField.h"
#include "src/screens/BaseChildViewController.h"

namespace ui {
class Button;
}
class ZRLoginEntity;

// Sets the passenger's nickname on the server and stores it. The last step of a first sign-in
// (with `viewController` set: saving closes the whole sign-in flow, and there is no way back),
// or a page of the account screen (saving returns to it).
class NameViewController : public BaseChildViewController, public ui::TextFieldDelegate {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void OKButtonClickAction();
    // Takes the back button away.
    void hideNavNarBbutton();
    void netRequest(const std::string& url, const base::Json& params);

    std::shared_ptr<ui::ViewController> viewController;
    std::shared_ptr<ZRLoginEntity> entity;

    std::shared_ptr<ui::TextField> textName;
    std::shared_ptr<ui::Button> btnOK;
};
