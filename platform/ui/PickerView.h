#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

// Sizes below 0 mean "not given".
class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int row, int component) { return {}; }
    virtual double widthForComponent(PickerView&, int component) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int component) { return -1; }
    virtual void didSelectRow(PickerView&, int row, int component) {}
};

// Spinning columns of titled rows. The selected row of each column sits on the middle line;
// the rows near it are shown above and below. A drag on a column (or pickRow) is the user's
// choice and is reported to the delegate; selectRow in code is not.
class PickerView : public View {
  public:
    explicit PickerView(Rect frame = {});
    static std::shared_ptr<PickerView> create(Rect frame = {}) {
        return std::make_shared<PickerView>(frame);
    }
    const char* kind() const override { return "PickerView"; }
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 32;

    std::weak_ptr<PickerViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<PickerViewDataSource> d);
    std::weak_ptr<PickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d);
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool s) { showsIndicator_ = s; }

    int numberOfComponents() const { return static_cast<int>(selected_.size()); }
    int numberOfRowsInComponent(int component) const;
    int selectedRowInComponent(int component) const;
    std::string titleForRow(int row, int component);
    void selectRow(int row, int component, bool animated = false);
    void reloadComponent(int component);
    void reloadAllComponents();
    // The user's choice of a row (as a drag that stops on it would make).
    void pickRow(int row, int component);
    // A column's view: its labels, the selected row's in the middle.
    std::shared_ptr<View> columnView(int component) const;

    void layoutSubviews() override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  private:
    void rebuildColumn(int component);
    double rowHeight(int component);
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsIndicator_ = true;
    std::vector<int> selected_;
    std::vector<int> rowCounts_;
    std::vector<std::shared_ptr<View>> columns_;
};

}  // namespace ui
