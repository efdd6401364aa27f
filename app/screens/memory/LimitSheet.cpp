#include "app/screens/memory/LimitSheet.h"

#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryNotices.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/ui/Ui.h"

#include <fmt/format.h>

using namespace ui;

namespace {

View Note(LiveText text) {
    return Text(std::move(text)).caption().secondary();
}

View CommandLine(const std::string& command) {
    const View text = Text(abbreviatingHome(command, Home::path())).caption().monospaced().selectable();
    return Scroll(text.fillWidth().padding(8, 6)).frame({.maxHeight = 90}).background(Colors::primary.opacity(0.05), 6);
}

View CommandBlock(const LimitTarget& target) {
    const std::string where = target.folder ? ", started in " + Format::path(*target.folder) : "";
    const std::string scope =
        target.command ? fmt::format("It applies only to this command{}:", where)
                       : fmt::format("It applies only to the command it was set on, run by “{}”{}. It isn't running "
                                     "now, and what it was started with is never saved, so that shows here only while "
                                     "it runs.",
                                     target.file.value_or(target.name), where);
    return Column{.spacing = 4,
                  .items = {
                      Note(scope),
                      target.command ? CommandLine(*target.command) : View(),
                      Note("A newer version of the same program still counts as it. Started with any other arguments, "
                           "in another folder, or from a copy of it somewhere else, it counts as another program, and "
                           "this limit doesn't apply to it."),
                  }};
}

View WhatItAppliesTo(const LimitTarget& target) {
    if (target.onlyTells) return Label(*target.onlyTells + ".", "info.circle").callout();
    return target.isCommand ? CommandBlock(target) : View();
}

template <class T>
View Choice(const std::string& label, State<T> chosen, std::vector<Option<T>> options, PickerStyle style) {
    return Row{.spacing = 10,
               .align = Align::baseline,
               .items = {Text(label).width(122, Align::trailing), Picker<T>(label, chosen, std::move(options), style)}};
}

View SizeChoice(State<std::uint64_t> bytes) {
    // A size that was stored by other means is offered too, or the menu would show nothing.
    std::set<std::uint64_t> sizes(LimitTarget::sizes.begin(), LimitTarget::sizes.end());
    sizes.insert(bytes());
    const auto option = [](std::uint64_t size) { return Option<std::uint64_t>{size, Format::memory(size)}; };
    return Choice("Limit", bytes, mapped(sizes, option), PickerStyle::popUp);
}

View ActionChoice(const LimitTarget& target, State<MemoryLimit::Action> action) {
    const auto option = [](auto each) { return Option<MemoryLimit::Action>{each, MemoryLimit::title(each)}; };
    return Choice("When it goes over", action, mapped(target.actions(), option), PickerStyle::radio);
}

} // namespace

View LimitSheet(AppModel* model, const LimitTarget& target, Action dismiss) {
    const auto stored = target.existing ? target.existing : model->memory.limitFor(target.key);
    const MemoryLimit proposal = target.proposal(stored);
    const State<std::uint64_t> bytes(proposal.bytes);
    const State<MemoryLimit::Action> action(proposal.action);

    const auto save = [=] {
        model->memory.setLimit({target.key, target.name, bytes(), action()});
        dismiss();
    };
    const auto remove = [=] {
        model->memory.removeLimit(target.key);
        dismiss();
    };
    const Row buttons{.items = {
                          stored ? Button(Text("Remove Limit").color(Colors::red), remove) : View(),
                          Spacer(),
                          Button("Cancel", dismiss).cancelAction(),
                          Button("Save", save).prominent().defaultAction(),
                      }};
    const Column content{
        .spacing = 16,
        .items = {
            Text("Limit " + target.name).font(Fonts::title2).bold().lineLimit(2),
            target.current ? Text("It uses " + Format::memory(*target.current) + " now.").secondary() : View(),
            WhatItAppliesTo(target),
            SizeChoice(bytes),
            ActionChoice(target, action),
            Note([=] { return target.explanation(action(), model->keepInMenuBar()); }),
            If([=] { return model->memory.notificationsOff(); }, [=] { return NotificationsOffNote(model); }),
            buttons,
        }};
    return content.padding(22).width(440);
}
