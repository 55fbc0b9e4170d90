#pragma once

#include <map>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// A button with a title, an image and a background image per state (normal, highlighted,
// selected, disabled, and their combinations). A state without its own value falls back to
// selected, highlighted or disabled as the state has them, then to normal. The title label and
// image view are subviews, placed in layoutSubviews from the content, image and title insets.
// A system button tints its title (and template images) with the tint colour and dims while
// highlighted.
class Button : public Control {
  public:
    enum class Type { Custom, System };
    enum class HorizontalAlignment { Center, Left, Right, Fill };

    explicit Button(Type type = Type::Custom, Rect frame = {});
    static std::shared_ptr<Button> create(Type type = Type::Custom, Rect frame = {}) {
        return std::make_shared<Button>(type, frame);
    }
    const char* kind() const override { return "Button"; }
    Type buttonType() const { return type_; }

    void setTitle(const std::string& title, int state = Normal);
    void setTitleColor(const Color& color, int state = Normal);
    void setImage(ImagePtr image, int state = Normal);
    void setBackgroundImage(ImagePtr image, int state = Normal);
    // The value set for exactly `state`, if any.
    std::optional<std::string> titleForState(int state) const;
    std::optional<Color> titleColorForState(int state) const;
    ImagePtr imageForState(int state) const;
    ImagePtr backgroundImageForState(int state) const;

    // What is shown in the current state (with the fallbacks).
    std::string currentTitle() const;
    Color currentTitleColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;

    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e);
    HorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(HorizontalAlignment a);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({}); }

  protected:
    void stateChanged() override;
    // A system button's title is drawn in its tint.
    void tintColorDidChange() override;
    void didMoveToSuperview() override;

  private:
    template <typename T>
    static const T* lookup(const std::map<int, T>& values, int state);
    void refresh();

    Type type_;
    std::map<int, std::string> titles_;
    std::map<int, Color> titleColors_;
    std::map<int, ImagePtr> images_;
    std::map<int, ImagePtr> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, imageInsets_, titleInsets_;
    HorizontalAlignment hAlign_ = HorizontalAlignment::Center;
    bool adjustsImageWhenHighlighted_ = true;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
