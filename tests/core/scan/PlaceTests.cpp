#include "core/scan/Place.h"

#include "core/scan/PlaceGate.h"
#include "core/scan/SmallFile.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace TemporaryHome;
using testing::ElementsAre;
using enum Place;

namespace {
const std::string me = "/Users/me";
}

TEST(Places, HoldWholeComponentsInAnyLetterCase) {
    EXPECT_EQ(Places::containing("/Users/me/documents/x", me), documents);
    EXPECT_EQ(Places::containing("/Users/me/Library/Group Containers", me), appData);
    EXPECT_EQ(Places::containing("/Users/me/.local/share/Trash/files/x", me), privateData);
    EXPECT_EQ(Places::containing("/Users/me/DocumentsOld", me), std::nullopt);
    EXPECT_EQ(Places::containing("/Users/me/Library", me), std::nullopt);

    EXPECT_EQ(Places::inside("/", me).size(), 7u);
    EXPECT_THAT(Places::inside("/users/me/Library", me), ElementsAre(iCloudDrive, cloudStorage, appData, privateData));
    EXPECT_THAT(Places::inside("/Users/me/Desktop", me), ElementsAre());
}

TEST(Places, AreStoredUnderTheirNames) {
    for (Place place : Places::allCases)
        EXPECT_EQ(Places::placeNamed(Places::rawValue(place)), place);
    EXPECT_EQ(Places::placeNamed("iCloudDrive"), iCloudDrive);
    EXPECT_EQ(Places::placeNamed("Desktop"), std::nullopt);
    EXPECT_EQ(Places::accessNamed("notAsked"), PlaceAccess::notAsked);
}

TEST(Places, AScanLeavesOutWhatIsOffOrNotAllowed) {
    const std::set<Place> all(Places::allCases.begin(), Places::allCases.end());
    EXPECT_EQ(PlaceAccessRequest::excludedPaths(all, {}, true, me).size(), 0u);
    // Sandboxed apps' data also where Flatpak and Snap keep it.
    EXPECT_EQ(PlaceAccessRequest::excludedPaths({}, {}, true, me).size(), 20u);
    EXPECT_TRUE(contains(PlaceAccessRequest::excludedPaths({}, {}, true, me), "/Users/me/.var/app"));
    EXPECT_EQ(PlaceAccessRequest::excludedPaths(
                  all, {{desktop, PlaceAccess::allowed}, {documents, PlaceAccess::denied}}, false, me)
                  .front(),
              "/Users/me/Documents");
}

TEST(Places, TheProbeTellsAllowedFromDeniedAndAbsent) {
    asOrdinaryUser([] {
        const auto request = [](Place place) { return PlaceAccessRequest::request(place, path()); };
        makeFolder("Desktop");
        makeFolder("Library/CloudStorage/Open");
        makeFolder("Library/Containers/a");
        for (const char* closed : {"Documents", "Library/CloudStorage/.hidden", "Library/Containers/.x/Data"})
            ::chmod(makeFolder(closed).c_str(), 0);
        for (Place place : {desktop, cloudStorage, appData, privateData})
            EXPECT_EQ(request(place), PlaceAccess::allowed);
        EXPECT_EQ(request(downloads), PlaceAccess::notPresent);
        EXPECT_FALSE(Places::isPresent(downloads, path()));

        for (const char* closed :
             {"Library/CloudStorage/Shut", "Library/Containers/b/Data", "Library/Mobile Documents/com~apple~CloudDocs"})
            ::chmod(makeFolder(closed).c_str(), 0);
        for (Place place : {documents, cloudStorage, appData, iCloudDrive})
            EXPECT_EQ(request(place), PlaceAccess::denied);
    });
}

TEST(PlaceGate, NormalizesByTextAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"},
        {"/../x", "/x"},
        {"a//b/./c/../d/", "/a/b/d"},
        {"/System/Volumes/Data", "/"},
        {"/system/volumes/data/Users/Me", "/Users/Me"},
        {"/System/Volumes/Database", "/System/Volumes/Database"},
        {"/./.NoFollow/.resolve/42/Users", "/Users"},
        {"/.resolve", "/"},
        {"/Users/.nofollow/x", "/Users/.nofollow/x"},
    };
    for (const auto& [text, normal] : cases)
        EXPECT_EQ(PlaceGate::normalize(text), normal);
}

TEST(PlaceGate, OpensOnlyWhatWasAllowed) {
    PlaceGate gate;
    gate.update({documents}, false);
    for (const char* open : {"/Users/me/documents/a", "/Applications/X.app", "/Volumes", "/media/me"})
        EXPECT_TRUE(gate.mayTouch(open, me)) << open;
    // The volume of the home it is asked about is open, and of no other.
    EXPECT_TRUE(gate.mayTouch("/mnt/data/x", "/mnt/data/me"));
    EXPECT_FALSE(gate.mayTouch("/mnt/data/x", me));
    for (const char* closed :
         {"/Users/me/Desktop", "/.nofollow/Users/me/Library/Mail", "/Users/me/Documents/../Desktop"})
        EXPECT_FALSE(gate.mayTouch(closed, me)) << closed;

    gate.update({}, true);
    gate.allowVolume("/Volumes/USB/");
    gate.allowVolume("/mnt/disks/second");
    for (const char* open : {"/Users/me/Desktop/a", "/volumes/usb/a", "/mnt/disks", "/.volume"})
        EXPECT_TRUE(gate.mayTouch(open, me)) << open;
    for (const char* closed : {"/Volumes/USB2/a", "/run/media/me/stick", "/.VOL/1/2", "/.nofollow/.vol"})
        EXPECT_FALSE(gate.mayTouch(closed, me)) << closed;
}

TEST(PlaceGate, ResolvesLinksThroughAllowedStepsOnly) {
    using Kind = PlaceGate::Resolution::Kind;
    const PlaceGate gate;
    const auto resolve = [&](std::string_view relative) { return gate.resolve(path(relative), path()); };
    write("b/c/file");
    write("Documents/file");
    makeLink("a/up", "../b/c");
    makeLink("private", path("Documents"));
    std::string longWay;
    while (longWay.size() < 2000)
        longWay += "./";
    makeLink("link0", longWay + "b");
    for (int link = 1; link <= 32; ++link)
        makeLink("link" + std::to_string(link), "link" + std::to_string(link - 1));

    EXPECT_EQ(resolve("a/up/../c/file").path, path("b/c/file"));
    EXPECT_EQ(resolve("link31").path, path("b"));
    EXPECT_EQ(resolve("link32").kind, Kind::unknown);
    EXPECT_EQ(resolve("private/file").kind, Kind::blocked);
    EXPECT_EQ(resolve("b/absent").kind, Kind::missing);
    EXPECT_EQ(resolve("b/c/file/x").kind, Kind::missing);
    EXPECT_EQ(gate.resolve("", path()).path, "/");
    EXPECT_EQ(gate.resolve("/.vol/1", path()).kind, Kind::blocked);
}

TEST(SmallFile, ReadsBoundedTextOrNothing) {
    PlaceGate::shared().update({}, false);
    const std::string file = write("file", "12345");
    const std::string link = makeLink("link", "file");
    const std::string damaged = write("damaged", "a\xFF");
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);

    EXPECT_EQ(SmallFile::read(link, 5, Home::path()), "12345");
    EXPECT_EQ(SmallFile::read(write("empty"), 5, Home::path()), "");
    EXPECT_EQ(SmallFile::read(file, 4, Home::path()), std::nullopt);
    for (const std::string& refused : {damaged, path("pipe"), path(), write("Desktop/file")})
        EXPECT_EQ(SmallFile::read(refused, 9999, Home::path()), std::nullopt) << refused;

    EXPECT_EQ(SmallFile::contentsWithoutLinks(file, 4, false), "1234");
    EXPECT_EQ(SmallFile::contentsWithoutLinks(file, 4, true), std::nullopt);
    EXPECT_EQ(SmallFile::contentsWithoutLinks(damaged, 5, true), "a\uFFFD");
    EXPECT_EQ(SmallFile::contentsWithoutLinks(link, 5, true), std::nullopt);
    EXPECT_EQ(SmallFile::contents(FileDescriptor(), 5, true), std::nullopt);

    EXPECT_EQ(SmallFile::linkTarget(link), "file");
    EXPECT_EQ(SmallFile::linkTarget(file), std::nullopt);
}
