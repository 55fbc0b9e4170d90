#pragma once

namespace ui {

// Horizontal alignment of text in labels, buttons and fields. Natural is left for the app's
// left-to-right languages.
enum class TextAlignment { Natural, Left, Center, Right };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

}  // namespace ui
