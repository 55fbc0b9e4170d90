#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// One relation of a view's edge, centre or size to its superview, to another view (in the
// superview's coordinates) or to a constant: attribute = target x multiplier + offset.
struct LayoutConstraint {
    enum class Attribute { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };
    enum class Target { Superview, View, Constant };
    Attribute attribute;
    Target target = Target::Superview;
    std::weak_ptr<View> view;
    Attribute targetAttribute;
    double multiplier = 1;
    double offset = 0;  // the constant itself for Target::Constant
};

struct ViewConstraints {
    std::vector<LayoutConstraint> list;
};

// Builds constraints in the style the screens are written in:
//   view->makeConstraints([&](ConstraintMaker& make) {
//       make.left().equalTo(icon, Attr::Right).offset(15);
//       make.centerY().equalTo(icon);
//       make.size(18, 18);
//   });
class ConstraintMaker {
  public:
    using Attr = LayoutConstraint::Attribute;

    class Item {
      public:
        explicit Item(std::vector<Attr> attributes) : attributes_(std::move(attributes)) {}
        // Relative to the superview's same attribute (or `attr`).
        Item& equalToSuperview(std::optional<Attr> attr = std::nullopt);
        // Relative to another view's same attribute (or `attr`).
        Item& equalTo(const std::shared_ptr<View>& view, std::optional<Attr> attr = std::nullopt);
        // A constant (sizes, or edges in the superview's coordinates).
        Item& equalTo(double constant);
        Item& offset(double d);
        // Moves edges inwards: left/top by +d, right/bottom by -d.
        Item& inset(double d);
        Item& multipliedBy(double m);
        // More attributes with the same relation: make.top().left().equalToSuperview().
        Item& left() { return also(Attr::Left); }
        Item& right() { return also(Attr::Right); }
        Item& top() { return also(Attr::Top); }
        Item& bottom() { return also(Attr::Bottom); }
        Item& width() { return also(Attr::Width); }
        Item& height() { return also(Attr::Height); }
        Item& centerX() { return also(Attr::CenterX); }
        Item& centerY() { return also(Attr::CenterY); }

      private:
        friend class ConstraintMaker;
        Item& also(Attr a) {
            attributes_.push_back(a);
            return *this;
        }
        std::vector<Attr> attributes_;
        LayoutConstraint::Target target_ = LayoutConstraint::Target::Superview;
        std::weak_ptr<View> view_;
        std::optional<Attr> targetAttribute_;
        double multiplier_ = 1;
        double offset_ = 0;
        double inset_ = 0;
        double constant_ = 0;
    };

    Item& left() { return add({Attr::Left}); }
    Item& right() { return add({Attr::Right}); }
    Item& top() { return add({Attr::Top}); }
    Item& bottom() { return add({Attr::Bottom}); }
    Item& width() { return add({Attr::Width}); }
    Item& height() { return add({Attr::Height}); }
    Item& centerX() { return add({Attr::CenterX}); }
    Item& centerY() { return add({Attr::CenterY}); }
    Item& center() { return add({Attr::CenterX, Attr::CenterY}); }
    Item& edges() { return add({Attr::Top, Attr::Left, Attr::Bottom, Attr::Right}); }
    Item& sizeAttributes() { return add({Attr::Width, Attr::Height}); }
    // Shorthand for a fixed size.
    void size(double w, double h);

    std::vector<LayoutConstraint> build() const;

  private:
    Item& add(std::vector<Attr> attributes);
    std::deque<Item> items_;
};

// Places a constrained view: resolves its constraints against the current frames of the views
// they refer to (a constrained sibling is placed first) and sets its frame. An axis that is
// under-determined keeps the view's own size (intrinsic size first) or position.
class ConstraintSolver {
  public:
    static void apply(View& view);
};

}  // namespace ui
