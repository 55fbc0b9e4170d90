#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Label;
}

// The top-up result's one row: how the passenger paid and how much, and the gift when there is
// one.
class RechargeFinishCell : public ui::TableViewCell {
  public:
    explicit RechargeFinishCell(const std::string& reuseIdentifier);
    static std::shared_ptr<RechargeFinishCell> create(const std::string& reuseIdentifier);

    // 0 Alipay, 1 WeChat Pay, 2 bank card; any other value leaves the line as it is.
    void setMethod(int method);
    void setPayMoney(double yuan);
    void setGiftMoney(double yuan);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLbl;
    std::shared_ptr<ui::Label> payMethodLbl;
    std::shared_ptr<ui::Label> payNumLbl;
    std::shared_ptr<ui::Label> giftLbl;
    std::shared_ptr<ui::Label> giftNumLbl;
    std::shared_ptr<ui::View> vsep;

  private:
    void initViews();
};
