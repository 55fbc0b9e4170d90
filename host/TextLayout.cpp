#include "host/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <QThreadStorage>
#include <algorithm>

namespace host {

const QPaintDevice* TextLayout::metricsDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return &device;
}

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

namespace {
// Lives as long as the thread that asks for it: expired once the thread has ended. Kept in Qt's
// storage of the thread, which Qt clears in the same step as the thread's font faces, before a
// wait for the thread returns (a thread_local would be let go only after).
std::weak_ptr<const void> currentThread() {
    static QThreadStorage<std::shared_ptr<const int>> alive;
    if (!alive.hasLocalData()) alive.setLocalData(std::make_shared<const int>(0));
    return alive.localData();
}
}  // namespace

TextLayout::TextLayout(const QString& text, double size, bool bold, double maxWidth, int maxLines,
                       const std::vector<Run>& runs, bool ellipsis)
    : thread_(currentThread()), size_(size), font_(font(size, bold)), text_(text) {
    const bool unbounded = maxWidth >= kUnbounded / 2;
    // One layout for the whole text, hard breaks as line separators: run positions stay valid.
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_ =
        std::make_unique<QTextLayout>(laid, font_, const_cast<QPaintDevice*>(metricsDevice()));
    QTextOption option;
    option.setWrapMode(unbounded ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : runs) {
        if (run.start < 0 || run.length <= 0 || run.start >= laid.size()) continue;
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = std::min(run.length, static_cast<int>(laid.size()) - run.start);
        if (run.color) range.format.setForeground(*run.color);
        if (run.size || run.bold)
            range.format.setFont(font(run.size.value_or(size), run.bold.value_or(bold)));
        formats << range;
    }
    layout_->setFormats(formats);
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(unbounded ? 1e6 : maxWidth);
        lines_.push_back({line.lineNumber(), {}, false, line.naturalTextWidth()});
    }
    layout_->endLayout();
    if (text.isEmpty()) lines_.clear();

    if (maxLines > 0 && static_cast<int>(lines_.size()) > maxLines) {
        lines_.resize(maxLines);
        Line& last = lines_.back();
        const QTextLine line = layout_->lineAt(last.index);
        QString rest = text.mid(line.textStart());
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QFontMetricsF metrics(font_, metricsDevice());
        const double room = unbounded ? metrics.horizontalAdvance(rest) : maxWidth;
        last.isElided = true;
        last.elided =
            ellipsis ? metrics.elidedText(rest + QStringLiteral("\u2026"), Qt::ElideRight, room)
                     : rest;
        // elidedText keeps text that fits; cut text still ends in "…".
        if (ellipsis && !last.elided.endsWith(QStringLiteral("\u2026")))
            last.elided = metrics.elidedText(rest, Qt::ElideRight, room);
        last.width = std::min(room, metrics.horizontalAdvance(last.elided));
    }
    for (const Line& line : lines_) width_ = std::max(width_, line.width);
    if (!unbounded) width_ = std::min(width_, maxWidth);
}

void TextLayout::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                      const QColor& color) const {
    const double lineH = lineHeight(size_);
    double top = rect.top() + (rect.height() - height()) / 2;
    const QFontMetricsF metrics(font_, metricsDevice());
    painter.save();
    painter.setPen(color);
    for (const Line& line : lines_) {
        double x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - line.width) / 2;
        else if (alignment & Qt::AlignRight)
            x = rect.right() - line.width;
        if (line.isElided) {
            // Glyphs sit in the middle of the line: the font's own spacing is taller than the
            // app's.
            const double baseline =
                top + (lineH - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
            painter.setFont(font_);
            painter.drawText(QPointF(x, baseline), line.elided);
        } else {
            QTextLine textLine = layout_->lineAt(line.index);
            textLine.setPosition(QPointF(0, 0));
            textLine.draw(&painter, QPointF(x, top + (lineH - textLine.height()) / 2));
        }
        top += lineH;
    }
    painter.restore();
}

}  // namespace host
