#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class TableView;

// A row of a table: a content view with a text label, a detail label and an image view laid out
// by style (default: image and text; value1: detail right-aligned on the right; value2: blue
// detail-style text first; subtitle: detail under the text), an optional accessory, and a
// separator line along its bottom. A tap selects it in its table.
class TableViewCell : public View {
  public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Default };
    enum class Accessory { None, DisclosureIndicator, Checkmark };

    TableViewCell(Style style, std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(Style style, std::string reuseIdentifier) {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }
    const char* kind() const override { return "TableViewCell"; }

    Style style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }
    std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }
    std::shared_ptr<View> separatorView() const { return separator_; }

    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle s) { selectionStyle_ = s; }
    Accessory accessoryType() const { return accessory_; }
    void setAccessoryType(Accessory a);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    std::shared_ptr<View> backgroundView() const { return background_; }
    void setBackgroundView(std::shared_ptr<View> v);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    std::shared_ptr<TableView> tableView() const { return table_.lock(); }

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  private:
    friend class TableView;
    void updateBackgrounds();

    Style style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<View> accessoryView_, builtInAccessory_;
    std::shared_ptr<View> selectedBackground_, background_;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    Accessory accessory_ = Accessory::None;
    std::weak_ptr<TableView> table_;
    bool selected_ = false, highlighted_ = false, tracking_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
