#include "core/developer/MavenFiles.h"
#include "core/developer/MavenRepository.h"
#include "platform/base/Digest.h"
#include "tests/core/developer/Fixtures.h"

#include <sys/stat.h>

namespace {

class Maven : public testing::Test {
protected:
    Maven() {
        put("org/lib/1.0/lib-1.0.jar");
        put("org/lib/1.0/lib-1.0.jar.sha1");
        put("org/lib/1.0/_remote.repositories", "#NOTE: lib-1.0.jar>=\r\n lib-1.0.jar>central= \r\n");
        put("org/lib/maven-metadata-central.xml");
        put(".cache/anything");
    }

    static std::string path(const std::string& file) { return TemporaryHome::path(".m2/repository/" + file); }
    static void put(const std::string& file, const std::string& text = {}) {
        TemporaryHome::write(".m2/repository/" + file, text);
    }

    static CatalogEntry::Caveat check(MavenRepository::Limits limits = {}, std::stop_token stop = {}) {
        const auto tree = scanned();
        return MavenRepository::caveat(*tree, tree->node(path("")).value(), TemporaryHome::path(), limits, stop)
            .value_or(CatalogEntry::Caveat{"none"});
    }
};

TEST_F(Maven, DownloadsAloneNeedNoCaveatUnlessTheyCannotBeChecked) {
    EXPECT_EQ(check().note, "none");
    EXPECT_EQ(check({.records = 0}).note, "Not fully checked");
    EXPECT_EQ(check({}, stopped()).note, "Not fully checked");

    put("org/other/2/other-2.jar");
    ASSERT_EQ(mkfifo(path("org/other/2/_remote.repositories").c_str(), 0600), 0);
    EXPECT_EQ(check().note, "Not fully checked");
}

TEST_F(Maven, ReportsTheStrongestSignOfLocalLibraries) {
    for (const char* name : {"e", "d", "c", "b", "a"})
        put(std::string("loose/") + name);
    EXPECT_THAT(check().explanation, HasSubstr("downloaded: loose/a, loose/b, loose/c and 2 more. They may"));
    TemporaryHome::makeLink(".m2/repository/org/.link", "/elsewhere");
    EXPECT_THAT(check().explanation, HasSubstr("links, which Maven never makes (org/.link)"));
    put("maven-metadata.xml");
    EXPECT_THAT(check().explanation, HasSubstr("(~/.m2/repository has a maven-metadata.xml"));
    put("org/mine/maven-metadata-local.xml");
    EXPECT_THAT(check().explanation, HasSubstr("`publishToMavenLocal` (org/mine)"));
}

TEST_F(Maven, ARecordWithoutARepositoryMeansInstalled) {
    put("org/lib/1.0/_remote.repositories", "lib-1.0.pom>=\nlib-1.0.jar>=\n");
    EXPECT_THAT(check().explanation, HasSubstr("`publishToMavenLocal` (org/lib/1.0/lib-1.0.jar)"));
}

TEST_F(Maven, AFileMissingFromTheRecordMustMatchItsChecksum) {
    const std::string sources = "org/lib/1.0/lib-1.0-sources.jar";
    const std::string contents(1'100'000, 's');
    put(sources, contents);
    EXPECT_EQ(check().note, "Some files have no download record");

    put(sources + ".sha1", Digest::of(Digest::Algorithm::sha1, contents));
    EXPECT_EQ(check().note, "none");
    EXPECT_EQ(check({.bytesToHash = megabyte}).note, "Not fully checked");

    put(sources + ".sha256", Digest::of(Digest::Algorithm::sha256, "something else"));
    EXPECT_THAT(check().explanation, HasSubstr("The checksum next to " + sources + " doesn't match"));
}

TEST_F(Maven, AChecksumDoesNotVouchForAForeignFile) {
    put("org/lib/1.0/notes.txt");
    put("org/lib/1.0/notes.txt.md5", Digest::of(Digest::Algorithm::md5, ""));
    EXPECT_THAT(check().explanation, HasSubstr("downloaded: org/lib/1.0/notes.txt. They"));
}

TEST_F(Maven, KnowsTheFilesOfADownloadedSnapshot) {
    const std::string folder = "org/lib/2-SNAPSHOT/";
    put(folder + "_remote.repositories", "lib-2-20240102.030405-7.jar>snapshots=\n");
    put(folder + "lib-2-SNAPSHOT.jar");
    put(folder + "lib-2-20240102.030405-7.pom");
    put(folder + "lib-2-20240102.030405-7.pom.md5", Digest::of(Digest::Algorithm::md5, ""));
    EXPECT_EQ(check().note, "none");
    put(folder + "lib-2-SNAPSHOT-tests.jar");
    EXPECT_EQ(check().note, "Some files have no download record");
}

TEST_F(Maven, CopesWithARecordInTheRootOfTheTree) {
    put("org/lib/1.0/lib-1.0.pom");
    EXPECT_EQ(
        MavenRepository::caveat(*scanned(path("org/lib/1.0")), FileTree::root, TemporaryHome::path()).value().note,
        "Some files have no download record");
}

TEST(MavenChecksumFiles, AreReadInTheThreeCommonForms) {
    const std::string hash(40, 'a');
    for (const std::string& text :
         {std::string(40, 'A') + "\n", hash + "  lib.jar", hash + "\t*/tmp/lib.jar", "sha1 (out/lib.jar) = " + hash})
        EXPECT_EQ(MavenRepository::writtenHash(text, ".sha1", "lib.jar"), hash) << text;
    for (const std::string& text :
         {std::string(), hash + "a", hash + "\n" + hash, hash + "  other.jar", "MD5(lib.jar)= " + hash})
        EXPECT_EQ(MavenRepository::writtenHash(text, ".sha1", "lib.jar"), std::nullopt) << text;
}

} // namespace
