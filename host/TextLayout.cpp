#include "host/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace host {

namespace {

// Metrics taken on a device at 72 dots an inch, where a point is a pixel.
const QPaintDevice* metricsDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return &device;
}

}  // namespace

const QString& TextLayout::family() {
    static const QString name = QStringLiteral("Noto Sans CJK SC");
    return name;
}

QFont TextLayout::font(double size, bool bold) {
    QFont f(family());
    f.setPointSizeF(std::max(1.0, size));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);  // the same advances at every scale
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TextLayout::TextLayout(const QString& text, double size, bool bold, double maxWidth, int maxLines)
    : size_(size), font_(font(size, bold)) {
    const QFontMetricsF metrics(font_, metricsDevice());
    const bool unbounded = maxWidth >= kUnbounded / 2;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        if (unbounded || paragraph.isEmpty()) {
            lines_ << paragraph;
        } else {
            QTextLayout layout(paragraph, font_, metricsDevice());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(maxWidth);
                QString piece = paragraph.mid(line.textStart(), line.textLength());
                while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
                lines_ << piece;
            }
            layout.endLayout();
        }
        const bool more =
            maxLines > 0 &&
            (lines_.size() > maxLines || (lines_.size() == maxLines && p + 1 < paragraphs.size()));
        if (more) {
            // What does not fit ends the last line shown, cut with an ellipsis.
            const QString rest = lines_.mid(maxLines - 1).join(QString());
            lines_ = lines_.mid(0, maxLines - 1);
            const QString withEllipsis = rest + QStringLiteral("\u2026");
            if (unbounded || metrics.horizontalAdvance(withEllipsis) <= maxWidth)
                lines_ << withEllipsis;
            else
                lines_ << metrics.elidedText(rest, Qt::ElideRight, maxWidth);
            break;
        }
    }
    // A single line wider than the room it has is cut too.
    for (QString& line : lines_) {
        if (!unbounded && metrics.horizontalAdvance(line) > maxWidth + 0.01)
            line = metrics.elidedText(line, Qt::ElideRight, maxWidth);
        width_ = std::max(width_, metrics.horizontalAdvance(line));
    }
}

void TextLayout::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const {
    const QFontMetricsF metrics(font_, metricsDevice());
    const double lineH = lineHeight(size_);
    double top = rect.top() + (rect.height() - height()) / 2;
    // Glyphs sit in the middle of each line (the font's own line spacing is taller than the app's).
    const double baselineOffset =
        (lineH - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    painter.setFont(font_);
    for (const QString& line : lines_) {
        const double w = metrics.horizontalAdvance(line);
        double x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - w) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.right() - w;
        painter.drawText(QPointF(x, top + baselineOffset), line);
        top += lineH;
    }
}

}  // namespace host
