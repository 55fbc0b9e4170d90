#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "src/ride/ZRHomaPageFooterViewDelegate.h"

// The home screen's footer: the address-shortcut add button, "现在用车" and "电话约车". It only
// passes every tap on to its delegate.
class ZRHomaPageFooterView : public ui::View {
  public:
    explicit ZRHomaPageFooterView(ui::Rect frame = {});
    static std::shared_ptr<ZRHomaPageFooterView> create(ui::Rect frame = {});

    std::shared_ptr<ui::Button> btnAdd;
    std::shared_ptr<ui::Button> btnNowUseCar;
    std::shared_ptr<ui::Button> btnPhone;
    std::weak_ptr<ZRHomaPageFooterViewDelegate> delegate;

    void click(ui::Button& button);

  private:
    void buildButtons();
};
