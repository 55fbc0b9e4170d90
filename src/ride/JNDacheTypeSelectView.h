#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "src/ride/JNDacheTypeSelectViewDelegate.h"

// The kinds of service as dots on a line with a title under each; a larger icon marks the
// chosen one and slides to a dot when it is tapped. Item i is the button with tag 41000 + i and
// the label with tag 42000 + i.
class JNDacheTypeSelectView : public ui::View {
  public:
    static constexpr int kButtonTagBase = 41000;
    static constexpr int kLabelTagBase = 42000;

    JNDacheTypeSelectView(std::vector<std::string> titles, std::vector<std::string> iconNames);
    static std::shared_ptr<JNDacheTypeSelectView> initWithTitles(
        std::vector<std::string> titles, std::vector<std::string> iconNames);

    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::string>& iconNames() const { return iconNames_; }
    double separatorLength() const { return separatorLength_; }
    void setSeparatorLength(double length) { separatorLength_ = length; }
    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);
    std::weak_ptr<JNDacheTypeSelectViewDelegate> delegate;

    std::shared_ptr<ui::ImageView> currentTypeImageView() const { return currentTypeImageView_; }
    void didSelectedTypeBySender(ui::View& sender);

  private:
    void buildItems();

    std::vector<std::string> titles_;
    std::vector<std::string> iconNames_;
    double separatorLength_ = 80;
    long selectedIndex_ = -1;
    std::shared_ptr<ui::ImageView> currentTypeImageView_;
};
