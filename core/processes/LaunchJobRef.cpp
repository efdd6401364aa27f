#include "core/processes/LaunchJobRef.h"

#include "platform/base/Json.h"
#include "platform/system/Files.h"

std::string_view rawValue(LaunchDomain domain) {
    switch (domain) {
    case LaunchDomain::user: return "user";
    case LaunchDomain::system: return "system";
    case LaunchDomain::background: return "background";
    }
    std::unreachable();
}

std::optional<LaunchDomain> launchDomain(std::string_view text) {
    for (const auto domain : {LaunchDomain::user, LaunchDomain::system, LaunchDomain::background})
        if (rawValue(domain) == text) return domain;
    return std::nullopt;
}

std::string target(LaunchDomain domain) {
    if (domain == LaunchDomain::system) return "system";
    return (domain == LaunchDomain::user ? "gui/" : "user/") + std::to_string(Files::currentUser());
}

std::string LaunchJobRef::serviceTarget() const {
    return target(domain) + '/' + label;
}

std::string LaunchJobRef::encoded() const {
    return Json::compact(Value::Object{{"label", label}, {"domain", rawValue(domain)}});
}

std::optional<LaunchJobRef> LaunchJobRef::decoded(std::string_view json) {
    const Value job = Json::parse(json).value_or(Value());
    const auto label = job["label"].string();
    const auto domain = launchDomain(job["domain"].string().value_or(""));
    return label && domain ? std::optional(LaunchJobRef{*label, *domain}) : std::nullopt;
}

std::string_view text(LaunchOutcome::Note note) {
    return note == LaunchOutcome::Note::wasNotRunning ? "it wasn't running" : "it was already running";
}
