#include "app/components/SearchField.h"

#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/ui/Ui.h"

using namespace ui;

View SearchField(const std::string& prompt, Bound<std::string> text) {
    constexpr double radius = 6;
    const auto clear = [text] { text.set(""); };
    const Row field{.spacing = 4,
                    .items = {
                        Symbol("magnifyingglass", 12).secondary(),
                        TextField(prompt, text).plain().shortcut("Ctrl+F"),
                        Button(Symbol("xmark.circle.fill", 13), clear).plain().tertiary().help("Clear").shown([text] {
                            return !text.get().empty();
                        }),
                    }};
    State<bool> hasFocus;
    return field.padding(8, 3)
        .onFocus([hasFocus](bool inside) { hasFocus.set(inside); })
        .background(Colors::control, radius)
        .border([hasFocus] { return hasFocus() ? Colors::accent : Colors::primary.opacity(0.15); }, radius)
        .frame({.minWidth = 120, .maxWidth = 320});
}

std::vector<std::string> searchWords(std::string_view text) {
    const std::string lowercased = Unicode::lowercased(text);
    const auto words = Strings::words(lowercased);
    return {words.begin(), words.end()};
}
