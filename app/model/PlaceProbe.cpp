#include "app/model/AppModel.h"

#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"
#include "platform/system/Preferences.h"

namespace {

using Answers = std::map<Place, PlaceAccess>;

constexpr std::string_view answersKey = "places.answers.v2";
/// A place that was answered before brings no prompt as a rule, so only a slow probe needs explaining.
constexpr Seconds slowProbe = 0.4;

Answers knownAnswers(const Preferences& preferences) {
    Answers answers;
    for (const Place place : Places::allCases) {
        const auto word = preferences.value(answersKey)[Places::rawValue(place)].string();
        if (const auto answer = Places::accessNamed(word.value_or(""))) answers[place] = *answer;
    }
    return answers;
}

void saveAnswer(Place place, PlaceAccess answer, Preferences& preferences) {
    Answers answers = knownAnswers(preferences);
    answers[place] = answer;
    Value::Object stored;
    for (const auto& [answered, access] : answers)
        stored.emplace(Places::rawValue(answered), Places::rawValue(access));
    preferences.set(answersKey, std::move(stored));
}

bool isYesOrNo(PlaceAccess access) {
    return access == PlaceAccess::allowed || access == PlaceAccess::denied;
}

bool neverPrompts(Place place) {
    return Places::protection(place) == Places::Protection::fullDiskAccessOnly;
}

PlaceAccess accessWithoutAsking(Place place, const std::string& home, bool fullDiskAccess, const Answers& answers) {
    if (!Places::isPresent(place, home)) return PlaceAccess::notPresent;
    if (fullDiskAccess) return PlaceAccess::allowed;
    if (neverPrompts(place)) return PlaceAccess::needsFullDiskAccess;
    return answers.contains(place) ? answers.at(place) : PlaceAccess::notAsked;
}

bool holds(std::string_view folder, std::string_view path) {
    return Path::isAtOrInside(Unicode::lowercased(path), Unicode::lowercased(folder));
}

} // namespace

void AppModel::refreshPlaces() {
    if (preparingScan_) return;
    const bool fullDiskAccess = services_.fullDiskAccessCheck();
    const Answers answers = knownAnswers(preferences());
    Answers access;
    for (const Place place : Places::allCases)
        access[place] = accessWithoutAsking(place, home_.path, fullDiskAccess, answers);
    placeAccess = std::move(access);
    hasFullDiskAccess = fullDiskAccess;
    updatePlaceGate();

    if (placeToRecheck && !fullDiskAccess) tasks_.spawn(probe(*std::exchange(placeToRecheck, std::nullopt)));
}

void AppModel::prepareAndScan(ScanTarget wanted, bool thenScan) {
    if (isBusy()) return;
    if (auto places = placesToCheck(wanted); !places.empty())
        tasks_.spawn(probePlaces(std::move(places), std::move(wanted), thenScan));
    else if (thenScan)
        startScan(wanted);
}

bool AppModel::targetIsInside(Place place, const ScanTarget& scanned) {
    return std::ranges::any_of(Places::paths(place, Home::path()),
                               [&](const std::string& folder) { return holds(folder, scanned.path); });
}

std::vector<Place> AppModel::placesToCheck(const ScanTarget& scanned) const {
    if (services_.fullDiskAccessCheck()) return {};
    const std::vector<Place> placesInside = Places::inside(scanned.path, Home::path());
    return filtered(Places::allCases, [&](Place place) {
        if (neverPrompts(place) || placeAccess->at(place) == PlaceAccess::notPresent) return false;
        return targetIsInside(place, scanned) || (enabledPlaces().contains(place) && contains(placesInside, place));
    });
}

std::set<std::string> AppModel::exclusions(const ScanTarget& scanned) const {
    std::set<Place> places = enabledPlaces();
    for (const Place place : Places::allCases)
        if (targetIsInside(place, scanned)) places.insert(place);

    std::set<std::string> excluded(excludedPaths().begin(), excludedPaths().end());
    for (const std::string& folder :
         PlaceAccessRequest::excludedPaths(places, placeAccess(), services_.fullDiskAccessCheck(), Home::path()))
        if (!holds(folder, scanned.path)) excluded.insert(folder);
    return excluded;
}

Task<> AppModel::probePlaces(std::vector<Place> places, ScanTarget wanted, bool thenScan) {
    const auto answered = filtered(places, [this](Place place) { return isYesOrNo(placeAccess->at(place)); });
    const auto neverAsked =
        filtered(places, [this](Place place) { return placeAccess->at(place) == PlaceAccess::notAsked; });

    preparingScan_ = true;
    co_await probeInTurn(answered, slowProbe);
    co_await probeInTurn(neverAsked, std::nullopt);
    preparingScan_ = false;
    if (thenScan) startScan(wanted);
}

Task<> AppModel::probeInTurn(std::vector<Place> places, std::optional<Seconds> overlayDelay) {
    const int total = static_cast<int>(places.size());
    for (int index = 0; index < total; ++index) {
        const AccessRequest request{places[index], index, total};
        Timer overlay;
        if (overlayDelay)
            overlay = scheduler().after(*overlayDelay, [this, request] { accessRequest = request; });
        else
            accessRequest = request;
        co_await probe(request.place);
    }
    accessRequest = std::nullopt;
}

Task<> AppModel::probe(Place place) {
    const auto asking = inBackground(
        scheduler(), [prober = services_.placeProber, place, home = home_.path] { return prober(place, home); });
    const PlaceAccess answer = co_await asking;
    recordAnswer(place, answer);
}

void AppModel::recordAnswer(Place place, PlaceAccess answer) {
    placeAccess.edit()[place] = answer;
    if (answer == PlaceAccess::allowed)
        confirmedPlaces_.insert(place);
    else
        confirmedPlaces_.erase(place);
    if (isYesOrNo(answer)) saveAnswer(place, answer, preferences());
    updatePlaceGate();
}

void AppModel::updatePlaceGate() {
    PlaceGate::shared().update(isSelfTest ? std::set<Place>() : confirmedPlaces_, hasFullDiskAccess());
    services_.host.resetIconCache(isSample());
}
