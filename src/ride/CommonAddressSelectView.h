#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "src/model/MapModel.h"

class CommonAddressSelectView;

class CommonAddressSelectViewDelegate {
  public:
    virtual ~CommonAddressSelectViewDelegate() = default;
    virtual void commonAddressSelectViewDidSelectedAddress(
        CommonAddressSelectView& view, const std::shared_ptr<MapModel>& place) = 0;
};

// The strip of the passenger's three stored addresses ("家", "公司", "常用") over the place
// search results. A tap hands the address to the delegate as a place as it is stored, set or
// not: the receiver decides whether it can be used. Buttons carry the tags 132200 + i.
class CommonAddressSelectView : public ui::View {
  public:
    static constexpr int kButtonTagBase = 132200;

    CommonAddressSelectView();
    static std::shared_ptr<CommonAddressSelectView> create();

    void didSelectedAddress(ui::View& sender);
    std::shared_ptr<ui::Button> addressButton(int index) const;

    std::weak_ptr<CommonAddressSelectViewDelegate> delegate;

  private:
    void build();
};
