#include "platform/ui/qt/TabularFigures.h"

#include <QRawFont>

#include <map>
#include <optional>

namespace ui {

namespace {

/// A position in an OpenType table. Reading past the end gives zeros.
struct Table {
    const QByteArray* bytes;
    qsizetype start = 0;

    quint32 word(qsizetype offset) const {
        const qsizetype at = start + offset;
        if (at + 1 >= bytes->size()) return 0;
        return static_cast<quint32>(static_cast<uchar>(bytes->at(at)) << 8 | static_cast<uchar>(bytes->at(at + 1)));
    }
    quint32 longWord(qsizetype offset) const { return word(offset) << 16 | word(offset + 2); }
    Table linkedAt(qsizetype offset) const { return {bytes, start + static_cast<qsizetype>(word(offset))}; }
};

std::optional<quint32> coverageIndex(Table coverage, quint32 glyph) {
    const bool listsRanges = coverage.word(0) == 2;
    for (quint32 i = 0; i < coverage.word(2); ++i) {
        if (!listsRanges && coverage.word(4 + 2 * i) == glyph) return i;
        const quint32 first = coverage.word(4 + 6 * i);
        if (listsRanges && first <= glyph && glyph <= coverage.word(6 + 6 * i))
            return coverage.word(8 + 6 * i) + glyph - first;
    }
    return std::nullopt;
}

quint32 substitute(Table lookup, quint32 glyph) {
    constexpr quint32 single = 1;
    constexpr quint32 extension = 7;
    for (quint32 i = 0; i < lookup.word(4); ++i) {
        Table rule = lookup.linkedAt(6 + 2 * i);
        const quint32 type = lookup.word(0) == extension ? rule.word(2) : lookup.word(0);
        if (lookup.word(0) == extension) rule.start += rule.longWord(4);
        const auto index = type == single ? coverageIndex(rule.linkedAt(2), glyph) : std::nullopt;
        if (index) return rule.word(0) == 1 ? (glyph + rule.word(4)) & 0xFFFF : rule.word(6 + 2 * *index);
    }
    return glyph;
}

std::map<quint32, quint32> readFigures(const QRawFont& font) {
    constexpr quint32 tnum = 0x746E756D;
    const QByteArray bytes = font.fontTable("GSUB");
    const Table features = Table{&bytes}.linkedAt(6);
    const Table lookups = Table{&bytes}.linkedAt(8);
    std::map<quint32, quint32> figures;
    for (quint32 i = 0; i < features.word(0) && figures.empty(); ++i) {
        if (features.longWord(2 + 6 * i) != tnum) continue;
        const Table feature = features.linkedAt(6 + 6 * i);
        for (const quint32 digit : font.glyphIndexesForString("0123456789")) {
            figures[digit] = digit;
            for (quint32 j = 0; j < feature.word(2); ++j)
                figures[digit] = substitute(lookups.linkedAt(2 + 2 * feature.word(4 + 2 * j)), figures[digit]);
        }
    }
    return figures;
}

const std::map<quint32, quint32>& figuresOf(const QRawFont& font) {
    static std::map<std::pair<QString, int>, std::map<quint32, quint32>> known;
    auto [entry, isNew] = known.try_emplace({font.familyName() + font.styleName(), font.weight()});
    if (isNew) entry->second = readFigures(font);
    return entry->second;
}

} // namespace

double useTabularFigures(QList<QGlyphRun>& runs) {
    if (runs.size() != 1 || runs[0].isRightToLeft()) return 0;
    const QRawFont font = runs[0].rawFont();
    const auto& figures = figuresOf(font);
    QList<quint32> glyphs = runs[0].glyphIndexes();
    QList<QPointF> positions = runs[0].positions();
    double shift = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const double x = positions[i].x();
        positions[i].rx() += shift;
        const bool isLast = i + 1 == glyphs.size();
        const auto figure = figures.find(glyphs[i]);
        if (figure == figures.end() && (isLast || !figures.contains(glyphs[i + 1]))) continue;
        const quint32 glyph = figure == figures.end() ? glyphs[i] : figure->second;
        const auto advances = font.advancesForGlyphIndexes({glyphs[i], glyph}, QRawFont::UseDesignMetrics);
        // Measuring to the next glyph also undoes the kerning on either side of a digit.
        shift += advances[1].x() - (isLast ? advances[0].x() : positions[i + 1].x() - x);
        glyphs[i] = glyph;
    }
    runs[0].setGlyphIndexes(glyphs);
    runs[0].setPositions(positions);
    return shift;
}

} // namespace ui
