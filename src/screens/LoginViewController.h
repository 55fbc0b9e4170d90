#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Timer.h"
#include "platform/ui/TextField.h"
#include "src/screens/BaseChildViewController.h"
#include "src/screens/CheckIsAgreeProtocolView.h"

namespace ui {
class Button;
}

// Sign-in by mobile number and SMS code, always the root of its own navigation flow presented
// over the current screen. Appearing, it signs the passenger out until a sign-in succeeds. A
// passenger without a nickname goes on to the nickname step, which finishes the sign-in.
class LoginViewController : public BaseChildViewController,
                            public ui::TextFieldDelegate,
                            public CheckIsAgreeProtocolViewDelegate {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void YZButtonClickAction();
    void OKButtonClickAction();
    // One second of the SMS-code countdown.
    void changeButtonTitle();
    // Sends the sign-in request for the sign-in address, the SMS-code request for any other.
    void netRequest(const std::string& url, const base::Json& params);
    void backButtonClickedAction() override;
    void isSelected(bool selected) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, std::size_t location,
                                         std::size_t length,
                                         const std::string& replacement) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

    // The sign-in screen as the root of a new flow presented over `from`, a new home screen as
    // its VC: what a screen does when the server says the passenger signed in elsewhere.
    static void presentForReSignIn(ui::ViewController& from);

    // The screen the nickname step is handed (see NameViewController::viewController).
    std::shared_ptr<ui::ViewController> VC;

    std::shared_ptr<ui::TextField> textTel;
    std::shared_ptr<ui::TextField> textyz;
    std::shared_ptr<ui::Button> btnyz;
    std::shared_ptr<ui::Button> btnOK;
    std::shared_ptr<CheckIsAgreeProtocolView> agreement;
    base::Timer timer;
    int time = 0;
    bool isSelect = false;

  private:
    void initViews();
    void stopCountdown();
    void endEditingOfFields();
};
