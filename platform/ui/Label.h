#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

namespace ui {

// Static text: one font and colour, with optional runs that colour or resize a part of the
// text (ranges in UTF-16 units, as the screens compute them). Not interactive by default.
class Label : public View {
  public:
    explicit Label(Rect frame = {});
    static std::shared_ptr<Label> create(Rect frame = {}) { return std::make_shared<Label>(frame); }
    const char* kind() const override { return "Label"; }

    // An attributed run over [location, location + length) of the text.
    struct Run {
        std::size_t location = 0;
        std::size_t length = 0;
        std::optional<Color> color;
        std::optional<Font> font;
        bool operator==(const Run&) const = default;
    };

    const std::string& text() const { return text_; }
    // Plain text: drops the runs.
    void setText(const std::string& text);
    // Text with runs (the attributed text).
    void setAttributedText(const std::string& text, std::vector<Run> runs);
    const std::vector<Run>& runs() const { return runs_; }
    bool isAttributed() const { return !runs_.empty(); }

    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }

    // The text's size when wrapped to `size.width` (a single line when numberOfLines is 1).
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

  private:
    std::string text_;
    std::vector<Run> runs_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int lines_ = 1;
    bool adjustsFontSize_ = false;
    bool highlighted_ = false;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
