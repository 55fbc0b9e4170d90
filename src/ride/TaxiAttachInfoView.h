#pragma once

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "src/ride/TaxiAttachInfoViewDelegate.h"

// The taxi extras bar: four round buttons for a tip, carpooling, a booking time and a remark.
// Tip and carpool open a column of choices above their button; booking opens the booking-time
// picker; remark pushes the remark page. The four values are kept as the texts shown and turned
// into the call's fields "tip", "ismper", "yytime" and "saymore". Once the order is sent
// (published) the bar shows the sent fields and will not lower the tip.
//
// Looks of a button: normal (grey, first title), open (selected, "取消", while its choices are
// shown), set (highlighted, green, the set title).
class TaxiAttachInfoView : public ui::View {
  public:
    enum Index { kTip = 0, kPinche = 1, kBooking = 2, kRemark = 3 };
    static constexpr int kButtonTagBase = 14200;
    static constexpr int kChoiceTagBase = 2334;
    static constexpr double kPopupSeconds = 0.3;
    static constexpr const char* kPickerTitle = "请选择预约时间";

    TaxiAttachInfoView();
    static std::shared_ptr<TaxiAttachInfoView> create();

    // The four values. Every assignment through a setter runs the change handler, also an
    // assignment of the value already there.
    const std::string& currentTip() const { return currentTip_; }
    void setCurrentTip(const std::string& tip);
    const std::string& currentPinche() const { return currentPinche_; }
    void setCurrentPinche(const std::string& pinche);
    const std::string& currentBooking() const { return currentBooking_; }
    void setCurrentBooking(const std::string& booking);
    const std::string& currentRemark() const { return currentRemark_; }
    void setCurrentRemark(const std::string& remark);

    // The host screen: the choices are shown on its view, the remark page goes on its
    // navigation controller.
    std::weak_ptr<ui::ViewController> viewController;
    std::weak_ptr<TaxiAttachInfoViewDelegate> delegate;
    bool isPublished = false;

    // The call's four fields from the values now.
    base::Json attachInfoParameters();
    // Shows the fields of a sent order without telling the delegate.
    void setPublishedParameters(const base::Json& parameters);
    const base::Json& publishedParameters() const { return publishedParameters_; }

    std::shared_ptr<ui::Button> buttonAt(int index) const;
    std::shared_ptr<ui::View> tipsView() const { return tipsView_; }
    std::shared_ptr<ui::View> pincheView() const { return pincheView_; }
    int currentIndex() const { return currentIndex_; }

    void layoutSubviews() override;

    // The buttons' actions.
    void didClickedButton(ui::Button& sender);
    void didClickedTipsButton(ui::Button& sender);
    void didClickedPincheButton(ui::Button& sender);

  private:
    void initViews();
    void showTaxiTipSelectView();
    void hideTaxiTipSelectView();
    void showPincheSelectView();
    void hidePincheSelectView();
    std::shared_ptr<ui::View> showChoices(const std::vector<std::string>& titles, int index);
    void hideChoices(std::shared_ptr<ui::View>& popup);
    void setButtonNormalState(ui::Button& button);
    void setButtonSelectedState(ui::Button& button);
    void setButtonHighlightedState(ui::Button& button);
    void didAttachInfoChangeWithKeyPath(int index);
    void showOrderDatePicker();
    void pushToRemarkViewController();
    const std::string& valueAt(int index) const;
    std::string setTitleAt(int index) const;

    std::string currentTip_, currentPinche_, currentBooking_, currentRemark_;
    base::Json attachInfoParameters_ = base::Json::object();
    base::Json publishedParameters_ = base::Json::object();
    int currentIndex_ = -1;
    std::shared_ptr<ui::View> tipsView_;
    std::shared_ptr<ui::View> pincheView_;
};
