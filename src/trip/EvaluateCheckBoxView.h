#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

class EvaluateCheckBoxViewDelegate;
namespace ui {
class Button;
}

// A cloud of tag buttons laid out in rows; each tap toggles a tag and reports the chosen titles.
// Tags are tagged 54321 + their index; their selected state is the chosen state.
class EvaluateCheckBoxView : public ui::ScrollView {
  public:
    static constexpr int kFirstTagTag = 54321;
    static constexpr double kTagHeight = 25;
    static constexpr double kRowStep = 35;

    explicit EvaluateCheckBoxView(ui::Rect frame = {});
    static std::shared_ptr<EvaluateCheckBoxView> create(ui::Rect frame = {}) {
        return std::make_shared<EvaluateCheckBoxView>(frame);
    }

    const std::vector<std::string>& dataArray() const { return dataArray_; }
    // Offers these titles anew, none chosen.
    void setDataArray(std::vector<std::string> titles);
    const std::vector<std::string>& evaluateContentArray() const { return evaluateContentArray_; }
    void setEcDelegate(std::weak_ptr<EvaluateCheckBoxViewDelegate> d) {
        ecDelegate_ = std::move(d);
    }

  private:
    void clickButtonAction(ui::Button& button);

    std::vector<std::string> dataArray_;
    std::vector<std::string> evaluateContentArray_;
    std::weak_ptr<EvaluateCheckBoxViewDelegate> ecDelegate_;
};
