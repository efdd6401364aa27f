#include "platform/base/Unicode.h"

#include "platform/base/Strings.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace Unicode {
namespace {

icu::StringPiece piece(std::string_view text) {
    return {text.data(), static_cast<std::int32_t>(text.size())};
}

/// Applies `change` to each well-formed stretch of the text and keeps the bytes between them.
std::string transformed(std::string_view text, void (*change)(icu::UnicodeString&)) {
    std::string result;
    while (!text.empty()) {
        std::size_t size = 0;
        while (size < text.size()) {
            const auto next = Strings::firstCodePoint(text.substr(size));
            if (!next.isValid) break;
            size += next.size;
        }
        icu::UnicodeString stretch = icu::UnicodeString::fromUTF8(piece(text.substr(0, size)));
        change(stretch);
        stretch.toUTF8String(result);
        if (size < text.size()) result += text[size++];
        text.remove_prefix(size);
    }
    return result;
}

void normalize(icu::UnicodeString& text, const icu::Normalizer2* (*form)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    if (const icu::Normalizer2* normalizer = form(status)) text = normalizer->normalize(text, status);
}

void dropCaseAndAccents(icu::UnicodeString& text) {
    normalize(text.foldCase(), icu::Normalizer2::getNFDInstance);
    icu::UnicodeString bare;
    for (std::int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1))
        if (u_charType(text.char32At(at)) != U_NON_SPACING_MARK) bare.append(text.char32At(at));
    text = bare;
}

bool isOneBytePerCharacter(std::string_view text) {
    return Strings::isAscii(text) && !text.contains("\r\n");
}

icu::BreakIterator& characterBreaks() {
    thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    return *breaks;
}

const icu::Collator& naturalCollator() {
    static const icu::Collator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Collator* made = icu::Collator::createInstance(icu::Locale::getRoot(), status);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return *collator;
}

bool hasCategory(char32_t c, std::uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

} // namespace

std::string lowercased(std::string_view text) {
    if (Strings::isAscii(text)) return Strings::asciiLowercased(text);
    return transformed(text, [](icu::UnicodeString& stretch) { stretch.toLower(icu::Locale::getRoot()); });
}

std::string uppercased(std::string_view text) {
    return transformed(text, [](icu::UnicodeString& stretch) { stretch.toUpper(icu::Locale::getRoot()); });
}

std::string capitalizedFirst(std::string_view text) {
    const std::string_view first = prefix(text, 1);
    return uppercased(first).append(text.substr(first.size()));
}

std::string lowercasedFirst(std::string_view text) {
    const std::string_view first = prefix(text, 1);
    return lowercased(first).append(text.substr(first.size()));
}

std::string nfc(std::string_view text) {
    if (Strings::isAscii(text)) return std::string(text);
    return transformed(text, [](icu::UnicodeString& stretch) { normalize(stretch, icu::Normalizer2::getNFCInstance); });
}

std::string caseless(std::string_view text) {
    return nfc(lowercased(text));
}

std::string folded(std::string_view text) {
    return Strings::isAscii(text) ? Strings::asciiLowercased(text) : transformed(text, dropCaseAndAccents);
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    if (isOneBytePerCharacter(text)) {
        for (std::size_t at = 0; at < text.size(); ++at)
            result.push_back(text.substr(at, 1));
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer bytes(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status));
    icu::BreakIterator& breaks = characterBreaks();
    breaks.setText(bytes.getAlias(), status);
    for (std::int32_t start = breaks.first(), end; (end = breaks.next()) != icu::BreakIterator::DONE; start = end)
        result.push_back(text.substr(start, end - start));
    return result;
}

std::size_t characterCount(std::string_view text) {
    return isOneBytePerCharacter(text) ? text.size() : characters(text).size();
}

std::string_view prefix(std::string_view text, std::size_t count) {
    if (isOneBytePerCharacter(text)) return text.substr(0, count);
    const auto all = characters(text);
    return count >= all.size() ? text : text.substr(0, all[count].data() - text.data());
}

std::string_view suffix(std::string_view text, std::size_t count) {
    const std::size_t total = characterCount(text);
    return count >= total ? text : text.substr(prefix(text, total - count).size());
}

bool isLetter(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}
bool isNumber(char32_t c) {
    return hasCategory(c, U_GC_N_MASK);
}
bool isUppercase(char32_t c) {
    return u_isUUppercase(static_cast<UChar32>(c));
}
bool isLowercase(char32_t c) {
    return u_isULowercase(static_cast<UChar32>(c));
}
bool isControl(char32_t c) {
    return hasCategory(c, U_GC_CC_MASK | U_GC_CF_MASK);
}

std::weak_ordering naturalOrder(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    return static_cast<int>(naturalCollator().compareUTF8(piece(a), piece(b), status)) <=> 0;
}

bool naturalLess(std::string_view a, std::string_view b) {
    const auto order = naturalOrder(a, b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace Unicode
