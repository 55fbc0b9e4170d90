#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "src/ride/JNVIPCarTypeSelectViewDelegate.h"

// The VIP car classes of the order confirmation: three buttons ("普通型", "商务型", "豪华型"),
// the estimate line under them ("估价中..." until a price comes) and the fare-rules button.
// Class button i carries the tag 41000 + i; class 0 is chosen at the start.
class JNVIPCarTypeSelectView : public ui::View {
  public:
    static constexpr int kButtonTagBase = 41000;
    static constexpr const char* kEstimating = "估价中...";

    JNVIPCarTypeSelectView();
    // The lists given are not used: the selector always offers its three classes.
    static std::shared_ptr<JNVIPCarTypeSelectView> initWithTitles(
        const std::vector<std::string>& titles, const std::vector<std::string>& iconNames);

    std::vector<std::string> titles;
    std::vector<std::string> iconNames;
    std::weak_ptr<JNVIPCarTypeSelectViewDelegate> delegate;

    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);
    float price() const { return price_; }
    void setPrice(float price);

    void didSelectedTypeBySender(ui::View& sender);
    void didClickedPrivacyButton();

    std::shared_ptr<ui::View> buttonsView() const { return buttonsView_; }
    std::shared_ptr<ui::Label> priceLabel() const { return priceLabel_; }
    std::shared_ptr<ui::Button> privacyButton() const { return privacyButton_; }
    std::shared_ptr<ui::Button> classButton(long index) const;

  private:
    void initViews();

    long selectedIndex_ = -1;
    float price_ = 0;
    std::shared_ptr<ui::View> buttonsView_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::Button> privacyButton_;
};
