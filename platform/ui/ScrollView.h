#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ScrollView;

// What a scroll view tells its owner while it scrolls.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A view whose content (its subviews) is larger than itself; the content offset is the
// bounds' origin. A drag moves the offset (kept within the content unless it bounces) and, with
// paging, settles on the nearest page.
class ScrollView : public View {
  public:
    explicit ScrollView(Rect frame = {});
    static std::shared_ptr<ScrollView> create(Rect frame = {}) {
        return std::make_shared<ScrollView>(frame);
    }
    const char* kind() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point p, bool animated = false);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& e) { inset_ = e; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool s) { scrollEnabled_ = s; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }

    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

    // A user's drag that moves the content by `delta` (a finger moving left scrolls right:
    // pass the finger's movement). Does nothing when scrolling is off.
    void dragBy(Point fingerDelta);
    // The largest offset the content allows.
    Point maxContentOffset() const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  protected:
    virtual void didScroll();
    Point clamp(Point p) const;

  private:
    Size contentSize_;
    EdgeInsets inset_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool showsH_ = true, showsV_ = true;
    bool dragging_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
