#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"
#include "src/common/RateView.h"
#include "src/trip/EvaluateCheckBoxViewDelegate.h"

namespace ui {
class Label;
}
class EvaluateCheckBoxView;

// Where the passenger rates the driver after paying: five stars that can be set and, under
// them, tags to choose from (complaints for 1 to 3 stars, praise for 4 and 5). Every star touch
// offers the tags anew with none chosen.
class DriverEvaluateCell : public ui::TableViewCell,
                           public RateViewDelegate,
                           public EvaluateCheckBoxViewDelegate {
  public:
    static constexpr double kRowHeight = 230;

    explicit DriverEvaluateCell(const std::string& reuseIdentifier);
    static std::shared_ptr<DriverEvaluateCell> create(const std::string& reuseIdentifier);

    // The stars shown now, any fraction dropped: 0 to 5.
    int rateLevel() const;
    // The chosen tags now, in display order, joined by ","; empty when none is chosen.
    std::string evaluateString() const;

    // The tags offered for a number of stars.
    static std::vector<std::string> evaluateTitlesForLevel(int level);
    void loadEvaluteViewWithIndex(int index);

    void rateViewDidUpdateRating(RateView& view, float rating) override;
    void evaluateContentView(EvaluateCheckBoxView& view,
                             const std::vector<std::string>& evaluateContentArray) override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> titleLeftLine;
    std::shared_ptr<ui::View> titlrRightLine;
    std::shared_ptr<RateView> rateView;
    std::shared_ptr<EvaluateCheckBoxView> evaluateView;

  private:
    void initViews();

    // The chosen titles as the tag cloud last reported them.
    std::vector<std::string> dataArray_;
};
