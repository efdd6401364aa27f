#include "platform/ui/qt/Typesetting.h"

#include "platform/ui/qt/Paint.h"
#include "platform/ui/qt/TabularFigures.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <map>
#include <unordered_map>

namespace ui {

struct TextLine::Shaped {
    std::string text;
    Font font;
    QList<QGlyphRun> runs;
    double width = 0;
    double ascent = 0;
};

namespace {

constexpr std::size_t keptLinesPerFont = 2000;

struct Typeface {
    QFont font;
    double lineHeight = 0;
    double ascent = 0;
    std::unordered_map<std::string, std::shared_ptr<const TextLine::Shaped>> lines;
};

/// Emptied by `releaseFonts`, never at exit, when Qt may be gone.
auto& typefaces = *new std::map<Font, Typeface>;

QFont makeFont(Font style) {
    QFont font = QGuiApplication::font();
    if (style.monospaced) {
        font = QFont("monospace");
        font.setStyleHint(QFont::Monospace);
    }
    font.setPixelSize(static_cast<int>(std::lround(style.size > 0 ? style.size : Fonts::body.size)));
    font.setWeight(style.weight == Weight::inherited ? QFont::Normal : static_cast<QFont::Weight>(style.weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Typeface& typeface(Font style) {
    auto [entry, isNew] = typefaces.try_emplace(style);
    Typeface& face = entry->second;
    if (isNew) {
        face.font = makeFont(style);
        const QFontMetricsF metrics(face.font);
        face.lineHeight = std::round(face.font.pixelSize() * 1.22);
        face.ascent = std::round((face.lineHeight + metrics.capHeight()) / 2);
    }
    return face;
}

QTextLine layOutOneLine(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(24);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

TextLine::Shaped shape(const std::string& text, Font font) {
    QTextLayout layout(toQt(text), toQt(font));
    const QTextLine line = layOutOneLine(layout);
    TextLine::Shaped shaped{text, font, line.glyphRuns(), line.horizontalAdvance(), line.ascent()};
    if (font.tabular) shaped.width += useTabularFigures(shaped.runs);
    return shaped;
}

std::string onOneLine(const std::string& text) {
    if (text.find_first_of("\n\r\t") == std::string::npos) return text;
    return toQt(text).replace('\n', u'↵').replace('\r', u'↵').replace('\t', ' ').toStdString();
}

TextLine elided(const std::string& text, Font font, double width, Elide elide) {
    TextLine line(text, font);
    if (line.width() <= width + 0.5) return line;
    const QFontMetricsF metrics(toQt(font));
    // The metrics know nothing of tabular figures, so their answer may still be too wide.
    for (double room = width; line.width() > width + 0.5 && room > 0; room -= 3) {
        const auto mode = elide == Middle ? Qt::ElideMiddle : Qt::ElideRight;
        line = TextLine(metrics.elidedText(toQt(text), mode, room).toStdString(), font);
    }
    return line;
}

/// The lengths, in bytes, of the lines that a paragraph wraps into.
std::vector<std::size_t> wrap(const std::string& paragraph, Font font, double width) {
    if (TextLine(paragraph, font).width() <= width + 0.5) return {paragraph.size()};
    const QString text = toQt(paragraph);
    QTextLayout layout(text, toQt(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(24);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    std::vector<std::size_t> lengths;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lengths.push_back(static_cast<std::size_t>(text.mid(line.textStart(), line.textLength()).toUtf8().size()));
    }
    layout.endLayout();
    return lengths;
}

std::string paragraphAt(const std::string& text, std::size_t start) {
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

const QFont& toQt(Font font) {
    return typeface(font).font;
}

double lineHeight(Font font) {
    return typeface(font).lineHeight;
}

double ascent(Font font) {
    return typeface(font).ascent;
}

void releaseFonts() {
    typefaces.clear();
}

TextLine::TextLine(const std::string& text, Font font) {
    auto& lines = typeface(font).lines;
    if (lines.size() > keptLinesPerFont) lines.clear();
    auto& shaped = lines[text];
    if (!shaped) shaped = std::make_shared<const Shaped>(shape(text, font));
    shaped_ = shaped;
}

const std::string& TextLine::text() const {
    return shaped_->text;
}

double TextLine::width() const {
    return shaped_->width;
}

void TextLine::paint(QPainter& painter, Point topLeft, Color color) const {
    painter.setPen(toQt(color));
    const QPointF origin(topLeft.x, topLeft.y + ascent(shaped_->font) - shaped_->ascent);
    for (const QGlyphRun& run : shaped_->runs)
        painter.drawGlyphRun(origin, run);
}

std::size_t TextLine::offsetAt(double x) const {
    QTextLayout layout(toQt(text()), toQt(shaped_->font));
    return static_cast<std::size_t>(layout.text().left(layOutOneLine(layout).xToCursor(x)).toUtf8().size());
}

double TextLine::positionOf(std::size_t offset) const {
    if (offset == 0) return 0;
    return offset >= text().size() ? width() : TextLine(text().substr(0, offset), shaped_->font).width();
}

double naturalWidth(const std::string& text, Font font, int lineLimit) {
    if (lineLimit == 1) return std::ceil(TextLine(onOneLine(text), font).width());
    double width = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::string paragraph = paragraphAt(text, start);
        width = std::max(width, TextLine(paragraph, font).width());
        start += paragraph.size() + 1;
    }
    return std::ceil(width);
}

std::vector<SetLine> typeset(const std::string& text, Font font, double width, int lineLimit, Elide elide) {
    if (lineLimit == 1) return {{elided(onOneLine(text), font, width, elide)}};
    std::vector<SetLine> lines;
    for (std::size_t start = 0; start <= text.size(); ++start) {
        for (std::size_t length : wrap(paragraphAt(text, start), font, width)) {
            if (std::ssize(lines) + 1 == lineLimit) {
                lines.push_back({elided(onOneLine(text.substr(start)), font, width, elide), start});
                return lines;
            }
            std::string line = text.substr(start, length);
            line.erase(line.find_last_not_of(" \r") + 1);
            lines.push_back({TextLine(line, font), start});
            start = std::min(start + length, text.size());
        }
    }
    return lines;
}

} // namespace ui
