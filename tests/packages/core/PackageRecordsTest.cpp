// Package versions, ranges, kinds, generated titles, status, search and the
// links between records.
#include "PackageTestSupport.h"

#include "packages/core/PackageInfo.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Builds a PackageVersion from a plain literal, so the tables below can hold const char* on both
// sides. An empty literal gives the null version, which the tables use for "no version".
PackageVersion version(const char* text)
{
    return PackageVersion::fromText(QLatin1String(text));
}

// The returned element is a handle into the document's tree, so the caller owns the document and
// keeps it alive while the element is read. Calling this again with the same document replaces the
// earlier tree.
QDomElement element(QDomDocument& document, const QString& xml)
{
    document.setContent(xml);
    return document.documentElement();
}

TEST(PackageVersions, PartsAndShownText)
{
    // A part that is absent reads as -1, but a version with a minor part and no revision has
    // revision 0: "4.2" gives 4, 2, 0. Revision letters count from a = 1, so "4.10b" is revision
    // 2, and "4.10.3" is shown as "4.10c". The shown minor is padded to two digits, hence "4.02".
    const struct {
        const char* text;
        int major, minor, revision;
        const char* shown;
    } cases[] = {{"4.10b", 4, 10, 2, "4.10b"},
                 {"4.2", 4, 2, 0, "4.02"},
                 {"5", 5, -1, -1, "5"},
                 {"4.10.3", 4, 10, 3, "4.10c"},
                 {"", -1, -1, -1, ""}};
    for (const auto& c : cases) {
        const PackageVersion v = version(c.text);
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.revision, c.revision) << c.text;
        EXPECT_EQ(v.text().toStdString(), c.shown);
        // Only the row with empty text expects a null version; a bare major such as "5" is already
        // a real one.
        EXPECT_EQ(v.isNull(), *c.text == 0);
    }
}

TEST(PackageVersions, StatusFollowsTheOrdering)
{
    // Minor parts compare as numbers: 2 is below 10, so "4.2" has an update to "4.10", where a
    // text comparison would say otherwise. An installed bare "4" gets no update from "4.20". With
    // nothing installed the status is NotInstalled and the update text stays empty, even though
    // 9.9 is on offer.
    const struct {
        const char* installed;
        const char* latest;
        PackageSystemPackageInfo::PackageStatus status;
        const char* update;
    } cases[] = {
        {"4.10", "4.10a", PackageSystemPackageInfo::UpdateAvailable, "4.10a"},
        {"4.10a", "4.10", PackageSystemPackageInfo::Installed, ""},
        {"4.10", "4", PackageSystemPackageInfo::Installed, ""},
        {"5.0", "4.99", PackageSystemPackageInfo::Installed, ""},
        {"4.2", "4.10", PackageSystemPackageInfo::UpdateAvailable, "4.10"},
        {"4.2", "", PackageSystemPackageInfo::Installed, ""},
        {"4", "4.20", PackageSystemPackageInfo::Installed, ""},
        {"4.20", "4.20", PackageSystemPackageInfo::Installed, ""},
        {"", "9.9", PackageSystemPackageInfo::NotInstalled, ""},
    };
    // Indexed by the status value, so the order must follow the enum: not installed, installed,
    // update available.
    const char* const texts[] = {"Not Installed", "Installed", "Update Available"};
    for (const auto& c : cases) {
        PackageSystemPackageInfo package;
        package.installedVersion = version(c.installed);
        package.latestVersion = version(c.latest);
        EXPECT_EQ(package.status(), c.status) << c.installed << " / " << c.latest;
        EXPECT_EQ(package.statusText().toStdString(), texts[c.status]);
        EXPECT_EQ(package.updateVersionText().toStdString(), c.update);
        EXPECT_EQ(package.isUpdateAvailable(), *c.update != 0);
    }
}

TEST(PackageVersions, Ranges)
{
    // Both ends are inclusive and either may be left open. A single version stands for itself
    // alone, so "4.40" rejects "4.40a", yet a bare major covers its minors: "4" contains "4.40".
    // Reversed ends contain nothing, not even the ends themselves. A lone "-" contains the null
    // version but not "4.40".
    const struct {
        const char* range;
        const char* version;
        bool contained;
    } cases[] = {
        {"4.20-", "4.40", true},
        {"-4.30", "4.40", false},
        {"-4.40", "4.40", true},
        {"4.40", "4.40", true},
        {"4.40", "4.40a", false},
        {"4.30-4.20", "4.20", false},
        {"4.30-4.20", "4.25", false},
        {"4.30-4.20", "4.30", false},
        {"4.20-4.50", "4.40", true},
        {"4.20-4.50", "4.50a", false},
        {"4", "4.40", true},
        {"-", "4.40", false},
        {"-", "", true},
        {"4.50-", "4.40", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackageVersionRange(QLatin1String(c.range)).contains(version(c.version)), c.contained)
            << c.range << " " << c.version;
    }
    // No version is passed here; the three results fit a running version of 4.40, which lies
    // within "4.40", below "4.50-" and above "-4.30". With a running version of 4.50 the first two
    // expectations would flip.
    EXPECT_FALSE(PackageVersionRange(QStringLiteral("4.40")).excludesRunningVersion());
    EXPECT_TRUE(PackageVersionRange(QStringLiteral("4.50-")).excludesRunningVersion());
    EXPECT_TRUE(PackageVersionRange(QStringLiteral("-4.30")).excludesRunningVersion());
}

TEST(PackageRecords, KindsTitlesAndDescriptions)
{
    // Without a type, a board name makes a board package and a CPU family alone makes a CPU
    // package. Types match in exact letter case, so "CPU" and "Library" fall to OtherPackage.
    // Titles are generated for boards and CPUs only when none is given, and a board lacking its
    // own manufacturer takes the CPU's. A name already ending in "Board" does not get the word
    // twice. In the last row the given title stays while the description is still generated; its
    // leading space comes from the absent manufacturer.
    const struct {
        const char* attributes;
        PackageKind kind;
        const char* title;
        const char* description;
    } cases[] = {
        {"type=\"board\" board_manufacturer=\"Acme\" board_name=\"STM32F4 Discovery Board\"", BoardPackage,
         "Acme STM32F4 Discovery Board Support Package",
         "This package contains project templates, system files and example programs for the <b>Acme STM32F4 "
         "Discovery Board</b>."},
        {"cpu_manufacturer=\"Acme\" board_name=\"Nucleo-F401\"", BoardPackage, "Acme Nucleo-F401 Board Support Package",
         "This package contains project templates, system files and example programs for the <b>Acme "
         "Nucleo-F401</b>."},
        {"cpu_manufacturer=\"ST\" cpu_family=\"STM32F0\"", CpuPackage, "ST STM32F0 CPU Support Package",
         "This package contains project templates and system files for the <b>ST STM32F0</b>."},
        {"type=\"library\" title=\"Lib\"", LibraryPackage, "Lib", ""},
        {"type=\"Library\"", OtherPackage, "", ""},
        {"type=\"CPU\"", OtherPackage, "", ""},
        {"type=\"core\"", CorePackage, "", ""},
        {"type=\"staging\" description=\"kept\"", StagingPackage, "", "kept"},
        {"type=\"cpu\" title=\"Given\" cpu_name=\"X\"", CpuPackage, "Given",
         "This package contains project templates and system files for the <b> X</b>."},
    };
    // Both arrays are indexed by PackageKind, so a new or moved enum value needs the same change
    // in each.
    const char* const keys[] = {"cpu", "board", "library", "core", "staging", "other"};
    const char* const titles[] = {"CPU Support Package",  "Board Support Package", "Library Package",
                                  "Core Support Package", "Staging Package",       "Package"};
    for (const auto& c : cases) {
        QDomDocument document;
        // A fresh record for each row keeps one row's title or description from carrying over into
        // the next.
        PackageSystemPackageInfo package;
        package.readAttributes(element(
            document, QStringLiteral("<package %1 keywords=\";Usb;;rtos;\"/>").arg(QLatin1String(c.attributes))));
        EXPECT_EQ(package.kind, c.kind) << c.attributes;
        EXPECT_EQ(package.title.toStdString(), c.title);
        EXPECT_EQ(package.description.toStdString(), c.description);
        EXPECT_EQ(package.kindName().toStdString(), keys[c.kind]);
        EXPECT_EQ(package.kindTitle().toStdString(), titles[c.kind]);
        // The list ";Usb;;rtos;" is split at semicolons, empty pieces are dropped, and letter case
        // and order are kept.
        EXPECT_EQ(package.keywords, QStringList({QStringLiteral("Usb"), QStringLiteral("rtos")}));
    }
    QDomDocument document;
    PackageSystemPackageInfo vendor;
    vendor.readAttributes(
        element(document, QStringLiteral("<package cpu_manufacturer=\"C\" board_manufacturer=\"B\"/>")));
    // The board manufacturer takes precedence over the CPU manufacturer when no company name is
    // set.
    EXPECT_EQ(vendor.vendor(), QStringLiteral("B"));
    // Set after the attributes were read, the company name still wins, so vendor() must look at
    // the fields when called.
    vendor.companyName = QStringLiteral("Company");
    EXPECT_EQ(vendor.vendor(), QStringLiteral("Company"));
}

TEST(PackageRecords, SearchRules)
{
    QDomDocument document;
    PackageSystemPackageInfo board;
    // The element below has no name attribute, so the name is set directly; the "acme_d" search
    // depends on it surviving readAttributes().
    board.name = QStringLiteral("acme_disco");
    board.readAttributes(element(document, QStringLiteral("<package board_manufacturer=\"Acme\" board_name=\"Disco\" "
                                                          "cpu_manufacturer=\"ST\" cpu_family=\"Cortex\" "
                                                          "keywords=\"rtos;USB\"/>")));
    board.releaseNotes = QStringLiteral("<td>Fixed the clock tree</td>");
    // The "f407" search can match only through this entry, as "clock" can only through the release
    // notes.
    board.documentationEntries.append({QStringLiteral("Supported Targets"), QStringLiteral("STM32F407VG")});
    PackageSystemPackageInfo library;
    library.name = QStringLiteral("lib");
    // Shares the CPU family "Cortex" with the board, yet "cortex" must find the board alone: that
    // field does not count for a library.
    library.readAttributes(element(document, QStringLiteral("<package type=\"library\" title=\"Library\" "
                                                            "cpu_family=\"Cortex\" board_name=\"Disco\"/>")));
    PackageSystemPackageInfo replacement;
    replacement.name = QStringLiteral("new");
    // Upper-case "RTOS" finds the stored keyword "rtos", while "usb" does not find the stored
    // "USB". "DISCO_" fails because the underscore in "acme_disco" comes before that word.
    const struct {
        const char* search;
        bool board, library;
    } cases[] = {
        {"ACME", true, false}, {"DISCO_", false, false}, {"acme_d", true, false}, {"rtos", true, false},
        {"RTOS", true, false}, {"usb", false, false},    {"clock", true, false},  {"cortex", true, false},
        {"f407", true, false}, {"leg", false, true},     {"LEGACY", false, true}, {"legacy!", false, false},
        {"st", true, false},
    };
    // Being replaced is what makes the library answer to "leg" and "LEGACY", since neither is in
    // its name or title. Part of the word is enough, but "legacy!" runs past it and fails. The
    // link must be in place before the loop.
    library.replacedBy.insert(&replacement);
    for (const auto& c : cases) {
        EXPECT_EQ(board.matches(QLatin1String(c.search)), c.board) << c.search;
        EXPECT_EQ(library.matches(QLatin1String(c.search)), c.library) << c.search;
    }
}

TEST(PackageRecords, LinksAndTitles)
{
    PackageList list;
    QDomDocument document;
    // "a" and "b" depend on each other, so collecting links has to stop at records already in the
    // set. Both also name a package that comes later in the document, so links cannot be resolved
    // in reading order alone.
    document.setContent(
        QStringLiteral("<packages>"
                       "<package name=\"a\" title=\"Same\" version=\"4.1\" ovl_versions=\"8\" dependencies=\"b\"/>"
                       "<package name=\"b\" title=\"same\" version=\"5.2\" ovl_versions=\"8\" dependencies=\"a;c\"/>"
                       "<package name=\"c\" title=\"Same\" version=\"6.0\" ovl_versions=\"8\"/>"
                       "</packages>"));
    list.read(document, false, true, false);
    // The lookups below are dereferenced without a null check, so the test stops here if records
    // are absent.
    ASSERT_EQ(list.count(), 3);
    PackageSystemPackageInfo* a = list.find(QStringLiteral("a"));
    PackageSystemPackageInfo* c = list.find(QStringLiteral("c"));
    PackageSet needed;
    a->collectDependencies(needed);
    // The three are "b", "c" and "a" itself, reached again through the cycle.
    EXPECT_EQ(needed.size(), 3u);
    PackageSet needing;
    c->collectDependents(needing);
    // "b" needs "c" directly and "a" needs it through "b"; "c" is not counted, as nothing leads
    // back to it.
    EXPECT_EQ(needing.size(), 2u);
    // "a" and "c" share their title exactly; "b" differs in letter case only.
    EXPECT_FALSE(a->uniqueTitle);
    EXPECT_FALSE(c->uniqueTitle);
    EXPECT_TRUE(list.find(QStringLiteral("b"))->uniqueTitle);
    // With true, the major version is added only when the title is shared, so 4.1 gives "v4" and
    // "b" stays plain; with false, "b" gets its "v5" anyway.
    EXPECT_EQ(a->displayTitle(true), QStringLiteral("Same v4"));
    EXPECT_EQ(list.find(QStringLiteral("b"))->displayTitle(true), QStringLiteral("same"));
    EXPECT_EQ(list.find(QStringLiteral("b"))->displayTitle(false), QStringLiteral("same v5"));

    EXPECT_EQ(list.remove(QStringLiteral("none")), nullptr);
    EXPECT_EQ(list.count(), 3);
    // remove() hands the record over to the caller, so the unique_ptr frees it.
    std::unique_ptr<PackageSystemPackageInfo> removed(list.remove(QStringLiteral("c")));
    ASSERT_TRUE(removed);
    EXPECT_EQ(list.count(), 2);
    // The title ordering must lose the record as well, or it would keep a pointer to one the list
    // no longer owns.
    EXPECT_EQ(list.byTitle().size(), 2);
    EXPECT_EQ(list.find(QStringLiteral("c")), nullptr);
}

} // namespace
