#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {
class Label;
}

// The header of the payment page's payment and discount sections: one grey line of text.
class SimpleTableHeaderFooterView : public ui::View {
  public:
    static std::shared_ptr<SimpleTableHeaderFooterView> create();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;

  private:
    std::string title_;
};
