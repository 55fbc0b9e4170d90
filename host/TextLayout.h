#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <limits>

class QPainter;
class QRectF;

namespace host {

// Lines of text as the app shows them: wrapped at word boundaries (anywhere inside a word that
// does not fit, and between Chinese characters), cut to a number of lines with "…" at the end of
// the last one. The text measurer and the painter both use it, so what is measured is drawn.
class TextLayout {
  public:
    static constexpr double kUnbounded = std::numeric_limits<double>::max();

    // The app's one family, named so that pictures are the same on every machine. Sizes are in
    // points; fonts are meant for devices at 72 dots an inch (a point is a pixel before scaling).
    static QFont font(double size, bool bold);
    static const QString& family();
    // A line's height in points for a font size, as the app's layout assumes it.
    static double lineHeight(double size) { return size * 1.2; }

    // maxLines 0: as many lines as the text needs.
    TextLayout(const QString& text, double size, bool bold, double maxWidth = kUnbounded,
               int maxLines = 0);

    const QStringList& lines() const { return lines_; }
    double width() const { return width_; }
    double height() const { return lines_.size() * lineHeight(size_); }

    // Draws the lines inside `rect`, the block centred vertically, each line placed by
    // `alignment` (Qt::AlignLeft, AlignHCenter or AlignRight).
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const;

  private:
    double size_;
    QFont font_;
    QStringList lines_;
    double width_ = 0;
};

}  // namespace host
