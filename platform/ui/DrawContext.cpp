/*
 * Records drawing calls as a list of DrawOps instead of painting. Colours and line width live in a
 * current state that is copied into each stroke or fill when it is recorded, so later changes
 * don't affect earlier steps. Path calls build up one current path, which stroking, filling or
 * clipping uses up.
 */
#include "platform/ui/DrawContext.h"

namespace ui {

void DrawContext::saveState() {
    // Saves colours and line width but not the current path. The op is recorded too, so that the
    // painter can save its clip at the same point.
    saved_.push_back(state_);
    ops_.push_back({DrawOp::Kind::Save, {}, {}, 1, {}, nullptr});
}

void DrawContext::restoreState() {
    if (saved_.empty()) return;  // unbalanced restore: ignored, as a graphics context would
    state_ = saved_.back();
    saved_.pop_back();
    ops_.push_back({DrawOp::Kind::Restore, {}, {}, 1, {}, nullptr});
}

void DrawContext::addPath(const Path& p) {
    path_.elements.insert(path_.elements.end(), p.elements.begin(), p.elements.end());
}

void DrawContext::strokePath() {
    ops_.push_back(
        {DrawOp::Kind::Stroke, std::move(path_), state_.stroke, state_.lineWidth, {}, nullptr});
    // A moved-from path has no guaranteed content, so it is reset for the next shape to start
    // empty.
    path_ = {};
}

void DrawContext::fillPath() {
    ops_.push_back({DrawOp::Kind::Fill, std::move(path_), state_.fill, 1, {}, nullptr});
    path_ = {};
}

void DrawContext::clip() {
    // The path becomes the clip and is used up, so filling the same shape afterwards means
    // building it again.
    ops_.push_back({DrawOp::Kind::Clip, std::move(path_), {}, 1, {}, nullptr});
    path_ = {};
}

void DrawContext::fillRect(const Rect& r) {
    // Uses a path of its own, so a current path under construction is left untouched.
    ops_.push_back({DrawOp::Kind::Fill, Path::rect(r), state_.fill, 1, {}, nullptr});
}

void DrawContext::strokeRect(const Rect& r) {
    ops_.push_back(
        {DrawOp::Kind::Stroke, Path::rect(r), state_.stroke, state_.lineWidth, {}, nullptr});
}

void DrawContext::clearRect(const Rect& r) {
    // Clear and Image carry their area in the rect field and leave the path empty.
    ops_.push_back({DrawOp::Kind::Clear, {}, {}, 1, r, nullptr});
}

void DrawContext::drawImage(const ImagePtr& image, const Rect& r) {
    ops_.push_back({DrawOp::Kind::Image, {}, {}, 1, r, image});
}

}  // namespace ui
