#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace host {

// Text as the app shows it: wrapped at word boundaries (anywhere inside a word that does not
// fit, and between Chinese characters), cut to a number of lines with "…" at the end of the last
// one, with runs that colour or resize a part. The text measurer and the painter both use it, so
// what is measured is what is drawn.
class TextLayout {
  public:
    static constexpr double kUnbounded = std::numeric_limits<double>::max();

    // A part of the text drawn differently, in UTF-16 units (QString indices).
    struct Run {
        int start = 0;
        int length = 0;
        std::optional<QColor> color;
        std::optional<double> size;
        std::optional<bool> bold;
        bool operator==(const Run&) const = default;
    };

    // The app's one family, named so that pictures are the same on every machine. Sizes are in
    // points; fonts are meant for devices at 72 dots an inch (a point is a pixel before scaling).
    static QFont font(double size, bool bold);
    static const QString& family();
    // A line's height in points for a font size, as the app's layout assumes it.
    static double lineHeight(double size) { return size * 1.2; }
    // The device that metrics are taken on (72 dots an inch).
    static const QPaintDevice* metricsDevice();

    // maxLines 0: as many lines as the text needs. Without `ellipsis`, cut text is clipped.
    TextLayout(const QString& text, double size, bool bold, double maxWidth = kUnbounded,
               int maxLines = 0, const std::vector<Run>& runs = {}, bool ellipsis = true);

    // Whether the thread that laid the text out has ended. Qt keeps a thread's font files open for
    // that thread only: when the thread ends, the faces that its layouts drew with are closed,
    // and drawing or measuring such a layout again reads a closed face (a crash).
    bool threadEnded() const { return thread_.expired(); }

    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Whether the text did not fit its lines (its last line ends in "…", or is clipped).
    bool isCut() const { return !lines_.empty() && lines_.back().isElided; }
    double width() const { return width_; }
    double height() const { return lineCount() * lineHeight(size_); }

    // Draws the lines inside `rect`, the block centred vertically, each line placed by
    // `alignment` (Qt::AlignLeft, AlignHCenter or AlignRight), in `color` where no run says other.
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
              const QColor& color) const;

  private:
    std::weak_ptr<const void> thread_;
    struct Line {
        int index;       // the QTextLine
        QString elided;  // the last line of cut text, drawn as a whole in the base font
        bool isElided = false;
        double width = 0;
    };
    double size_;
    QFont font_;
    QString text_;
    std::unique_ptr<QTextLayout> layout_;
    std::vector<Line> lines_;
    double width_ = 0;
};

}  // namespace host
