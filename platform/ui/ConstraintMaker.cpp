/*
 * Turns chained layout rules into view frames in two stages. A ConstraintMaker collects items, and
 * build() expands each into one LayoutConstraint per attribute, which the View methods here merge
 * into the view's own list. Later ConstraintSolver::apply() reads that list, works out each value
 * against the superview, another view or a constant, and solves the horizontal and vertical axes
 * separately. Nothing is computed while the rules are written, so they follow whatever frames
 * exist when the solver runs.
 */
#include "platform/ui/ConstraintMaker.h"

#include <functional>

#include "platform/ui/View.h"

namespace ui {

using Attr = LayoutConstraint::Attribute;
using Item = ConstraintMaker::Item;

Item& Item::equalToSuperview(std::optional<Attr> attr) {
    target_ = LayoutConstraint::Target::Superview;
    // An empty attribute means "the same one". It stays open until build(), since one item may
    // carry several attributes that each match their own counterpart.
    targetAttribute_ = attr;
    return *this;
}

Item& Item::equalTo(const std::shared_ptr<View>& view, std::optional<Attr> attr) {
    target_ = LayoutConstraint::Target::View;
    // Held weakly, so a constraint doesn't keep the other view alive; the solver skips the
    // constraint once that view is gone.
    view_ = view;
    targetAttribute_ = attr;
    return *this;
}

Item& Item::equalTo(double constant) {
    target_ = LayoutConstraint::Target::Constant;
    constant_ = constant;
    return *this;
}

Item& Item::offset(double d) {
    offset_ = d;
    return *this;
}

Item& Item::inset(double d) {
    // Stored without a sign, as the direction depends on the attribute and is settled in build().
    inset_ = d;
    return *this;
}

Item& Item::multipliedBy(double m) {
    multiplier_ = m;
    return *this;
}

Item& ConstraintMaker::add(std::vector<Attr> attributes) {
    // The returned reference is used for chaining. A deque keeps references to existing items
    // valid when more are appended at the end, which a vector would not when it grows.
    items_.emplace_back(std::move(attributes));
    return items_.back();
}

void ConstraintMaker::size(double w, double h) {
    width().equalTo(w);
    height().equalTo(h);
}

// Expands items in the order they were written, which matters because updateConstraints() lets a
// later constraint on an attribute replace an earlier one.
std::vector<LayoutConstraint> ConstraintMaker::build() const {
    std::vector<LayoutConstraint> out;
    for (const auto& item : items_) {
        for (Attr a : item.attributes_) {
            LayoutConstraint c;
            c.attribute = a;
            c.target = item.target_;
            c.view = item.view_;
            c.targetAttribute = item.targetAttribute_.value_or(a);
            c.multiplier = item.multiplier_;
            double inset = item.inset_;
            // Inwards means a smaller coordinate at the right and bottom: edges() with inset(10)
            // gives +10 for top and left and -10 for bottom and right. Sizes and centres have no
            // inward direction, so their inset becomes 0.
            if (a == Attr::Right || a == Attr::Bottom) inset = -inset;
            if (a == Attr::Width || a == Attr::Height || a == Attr::CenterX || a == Attr::CenterY)
                inset = 0;
            // For a constant target the number itself travels in the offset and the inset is not
            // applied: equalTo(18).offset(2) gives 20.
            c.offset = item.target_ == LayoutConstraint::Target::Constant
                           ? item.constant_ + item.offset_
                           : item.offset_ + inset;
            out.push_back(c);
        }
    }
    return out;
}

// View's constraint operations -------------------------------------------------------------------

void View::makeConstraints(const std::function<void(ConstraintMaker&)>& build) {
    // Merges like updateConstraints(), so a second call keeps the attributes it doesn't mention.
    // Use remakeConstraints() to start afresh.
    updateConstraints(build);
}

// Keeps at most one constraint per attribute in the list, also when one build names the same
// attribute twice; the last one stays.
void View::updateConstraints(const std::function<void(ConstraintMaker&)>& build) {
    ConstraintMaker maker;
    build(maker);
    if (!constraints_) constraints_ = std::make_unique<ViewConstraints>();
    for (auto& c : maker.build()) {
        // A constraint on an attribute already constrained replaces it (update semantics).
        std::erase_if(constraints_->list,
                      [&](const LayoutConstraint& old) { return old.attribute == c.attribute; });
        constraints_->list.push_back(c);
    }
    // The superview is the one asked for layout because this view's frame is worked out in its
    // coordinates.
    if (auto s = superview()) s->setNeedsLayout();
}

void View::remakeConstraints(const std::function<void(ConstraintMaker&)>& build) {
    removeConstraints();
    updateConstraints(build);
}

void View::removeConstraints() {
    // The frame is left as it is; only the rules go.
    constraints_.reset();
    if (auto s = superview()) s->setNeedsLayout();
}

bool View::hasConstraints() const {
    return constraints_ && !constraints_->list.empty();
}

// Solver -----------------------------------------------------------------------------------------

namespace {
double valueOf(const Rect& r, Attr a) {
    switch (a) {
        case Attr::Left:
            return r.minX();
        case Attr::Right:
            return r.maxX();
        case Attr::Top:
            return r.minY();
        case Attr::Bottom:
            return r.maxY();
        case Attr::Width:
            return r.width();
        case Attr::Height:
            return r.height();
        case Attr::CenterX:
            return r.midX();
        case Attr::CenterY:
            return r.midY();
    }
    return 0;
}

// Solves one axis from the values given for its near edge, far edge, centre and length.
void solveAxis(std::optional<double> nearEdge, std::optional<double> farEdge,
               std::optional<double> mid, std::optional<double> length, double intrinsic,
               double& pos, double& len) {
    // A given length wins, then any two of the edges and centre, then the intrinsic size. Near 10
    // and far 110 give 100; near 10 and centre 60 give 2 * 50 = 100. A negative intrinsic value
    // means there is none, and the length passed in stays.
    if (length) {
        len = *length;
    } else if (nearEdge && farEdge) {
        len = *farEdge - *nearEdge;
    } else if (nearEdge && mid) {
        len = 2 * (*mid - *nearEdge);
    } else if (farEdge && mid) {
        len = 2 * (*farEdge - *mid);
    } else if (intrinsic >= 0) {
        len = intrinsic;
    }
    // Runs after the length is known, since the far edge and the centre need it: with a length of
    // 30, far 110 gives 80 and centre 60 gives 45. With both edges and a length, the far edge has
    // no effect. With no edge or centre the position stays.
    if (nearEdge) {
        pos = *nearEdge;
    } else if (farEdge) {
        pos = *farEdge - len;
    } else if (mid) {
        pos = *mid - len / 2;
    }
}

// The views now being solved on this thread, outermost first. apply() calls itself for siblings
// and uses this to notice a view it is already working on.
thread_local std::vector<const View*> solving;
}  // namespace

// Does nothing for a view without constraints or without a superview. Otherwise it gathers a value
// per constrained attribute, then solves both axes and sets the frame once.
void ConstraintSolver::apply(View& view) {
    if (!view.constraints_) return;
    auto parent = view.superview();
    if (!parent) return;
    // If A and B refer to each other, solving A solves B, which comes back to A and returns here;
    // B then uses A's present frame.
    if (std::find(solving.begin(), solving.end(), &view) != solving.end()) return;  // a cycle
    solving.push_back(&view);

    // One slot per Attribute, indexed by the enum's value, so the array must grow if attributes
    // are added. An empty slot means the attribute is not constrained.
    std::optional<double> v[8];
    // Starts at 0,0 because child frames are in the superview's own coordinates, not in those of
    // its parent.
    const Rect parentRect{0, 0, parent->frame().width(), parent->frame().height()};
    for (const auto& c : view.constraints_->list) {
        double base = 0;
        switch (c.target) {
            case LayoutConstraint::Target::Constant:
                base = 0;
                break;
            case LayoutConstraint::Target::Superview:
                base = valueOf(parentRect, c.targetAttribute);
                break;
            case LayoutConstraint::Target::View: {
                auto other = c.view.lock();
                // Leaves the slot empty, so the axis is solved from whatever else is known.
                if (!other) continue;
                // A constrained sibling is placed first so this view reads its new frame.
                if (other->constraints_ && other->superview() == parent) apply(*other);
                // Brings the other view into the superview's coordinates: the superview is its own
                // rectangle at the origin, a sibling's frame already fits, and a view elsewhere in
                // the tree is converted.
                Rect r = other.get() == parent.get()
                             ? parentRect
                             : (other->superview() == parent
                                    ? other->frame()
                                    : other->convertRect(
                                          {0, 0, other->frame().width(), other->frame().height()},
                                          parent.get()));
                base = valueOf(r, c.targetAttribute);
                break;
            }
        }
        // The multiplier applies before the offset: half of a width of 200 with an offset of -10
        // gives 90. Constants ignore the multiplier.
        const double value = c.target == LayoutConstraint::Target::Constant
                                 ? c.offset
                                 : base * c.multiplier + c.offset;
        v[static_cast<int>(c.attribute)] = value;
    }
    const Size intrinsic = view.intrinsicContentSize();
    Rect f = view.frame();
    // The current frame seeds all four numbers, and solveAxis() overwrites just those it can
    // determine.
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    solveAxis(v[static_cast<int>(Attr::Left)], v[static_cast<int>(Attr::Right)],
              v[static_cast<int>(Attr::CenterX)], v[static_cast<int>(Attr::Width)], intrinsic.width,
              x, w);
    solveAxis(v[static_cast<int>(Attr::Top)], v[static_cast<int>(Attr::Bottom)],
              v[static_cast<int>(Attr::CenterY)], v[static_cast<int>(Attr::Height)],
              intrinsic.height, y, h);
    view.setFrame({x, y, w, h});
    // Must match the push above on each way out; a view left in the list would be taken for a
    // cycle and no longer placed.
    solving.pop_back();
}

}  // namespace ui
