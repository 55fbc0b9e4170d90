#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"
#include "src/model/PaymentEntity.h"

namespace ui {
class Label;
}
class CustomButton;

// The result page's payment lines: "支付详情:" and up to two lines side by side, each an image
// and a text.
class PaymentMethodCell : public ui::TableViewCell {
  public:
    static constexpr int kLineTag = 87438;

    explicit PaymentMethodCell(const std::string& reuseIdentifier);
    static std::shared_ptr<PaymentMethodCell> create(const std::string& reuseIdentifier);

    const std::vector<PaymentEntity>& paymentArray() const { return paymentArray_; }
    void setPaymentArray(std::vector<PaymentEntity> paymentArray);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> vsep;

  private:
    void initViews();
    std::shared_ptr<CustomButton> line(int index) const;

    std::vector<PaymentEntity> paymentArray_;
};
