// Reading installed descriptions and the server's list into one package
// list: the product filter, merging, and the dependency, dependent and
// replacement links.
#include "PackageTestSupport.h"

#include "packages/core/PackageInfo.h"
#include "project/macros/MacroTable.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Names come in the set's own iteration order, so the expected lists below check that order as
// well as the members.
QStringList names(const PackageSet& set)
{
    QStringList list;
    for (const PackageSystemPackageInfo* package : set)
        list.append(package->name);
    return list;
}

QStringList names(const QList<PackageSystemPackageInfo*>& packages)
{
    QStringList list;
    for (const PackageSystemPackageInfo* package : packages)
        list.append(package->name);
    return list;
}

// Reads one server list twice, with and without the product filter, to tell entries the filter
// drops from entries that are dropped in either case.
TEST(PackageListReading, ProductFilter)
{
    // Nine packages are declared. The one without ovl_versions and the one without a name are
    // never accepted. Of the other seven the filter drops family 9, the range starting at 4.50 and
    // the range "8:-", which has neither end, and leaves four.
    const QString server = QStringLiteral(
        "<available>"
        "<package name=\"no_versions\" version=\"1.0\"/>"
        "<package ovl_versions=\"8\" version=\"1.0\" title=\"No name\"/>"
        "<package name=\"family9\" ovl_versions=\"9\" version=\"1.0\"/>"
        "<package name=\"family_text\" ovl_versions=\"arm:4.20-\" version=\"1.0\"/>"
        "<package name=\"newer_only\" ovl_versions=\"8:4.50-\" version=\"1.0\"/>"
        "<package name=\"up_to_440\" ovl_versions=\"8:-4.40\" version=\"1.0\"/>"
        "<package name=\"dash\" ovl_versions=\"8:-\" version=\"1.0\"/>"
        "<package name=\"range_first\" ovl_versions=\":4.40\" version=\"1.0\"/>"
        "<group><package name=\"nested\" ovl_versions=\"8:4.40\" version=\"2.0a\" filetype=\"qvArchive\" "
        "md5=\"00112233445566778899aabbccddeeff\"/></group>"
        "</available>");
    PackageList filtered;
    // The result is the last record the read accepted. Here that is "nested", which also shows
    // that packages inside a group element are found.
    PackageSystemPackageInfo* last = filtered.read(documentOf(server), false, true, false);
    EXPECT_EQ(filtered.byName().keys(), QStringList({QStringLiteral("family_text"), QStringLiteral("nested"),
                                                     QStringLiteral("range_first"), QStringLiteral("up_to_440")}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, QStringLiteral("nested"));
    // With no file name given, it is made from the package name and the file type. Without a file
    // type the ending is "qvPackage", as for "up_to_440" below.
    EXPECT_EQ(last->fileName, QStringLiteral("nested.qvArchive"));
    EXPECT_TRUE(last->isArchive);
    EXPECT_EQ(last->md5(), QStringLiteral("00112233445566778899aabbccddeeff"));
    // The part after the point is a number written with at least two digits, so "2.0a" is shown as
    // "2.00a".
    EXPECT_EQ(last->latestVersion.text(), QStringLiteral("2.00a"));
    EXPECT_FALSE(last->isInstalled());
    EXPECT_EQ(filtered.find(QStringLiteral("up_to_440"))->fileName, QStringLiteral("up_to_440.qvPackage"));
    // The text after the dash is the upper end of the range; "8:-4.40" gives no lower end.
    EXPECT_EQ(filtered.find(QStringLiteral("up_to_440"))->productRange.to.text(), QStringLiteral("4.40"));

    PackageList unfiltered;
    unfiltered.read(documentOf(server), false, false, false);
    // Nine declared packages less the one without versions and the one without a name.
    EXPECT_EQ(unfiltered.count(), 7);
    EXPECT_TRUE(unfiltered.find(QStringLiteral("family9")));
    EXPECT_FALSE(unfiltered.find(QStringLiteral("no_versions")));
}

// Reads the installed description first and the server entry second, then checks which side each
// field of the merged record comes from.
TEST(PackageListReading, InstalledAndServerMerge)
{
    setPackagesDirectory(QStringLiteral("/opt/packages"));
    PackageList list;
    list.read(documentOf(QStringLiteral(
                  "<package name=\"acme\" title=\"Installed title\" description=\"installed\" version=\"4.10\" "
                  "ovl_versions=\"8\" installation_directory=\"$(PackagesDir)/acme\">"
                  "<history><version name=\"4.10\"><description>first</description></version></history>"
                  "<installed_file file_name=\"a.c\" crc32=\"0x1f\"/></package>")),
              true, true, false);
    // The pointer stays in use across the second read, because merging updates this record and
    // does not put a new one in its place.
    PackageSystemPackageInfo* acme = list.find(QStringLiteral("acme"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->status(), PackageSystemPackageInfo::Installed);
    // The directory is kept with its macro as written, and only installationPath expands it.
    EXPECT_EQ(acme->installationDirectory, QStringLiteral("$(PackagesDir)/acme"));
    EXPECT_EQ(acme->installationPath(), QStringLiteral("/opt/packages/acme"));
    EXPECT_EQ(acme->installedFiles.value(QStringLiteral("a.c")), 0x1fu);

    // The server entry differs from the installed one in title, description, version, range and
    // history, so a field taken from the wrong side is visible.
    list.read(documentOf(QStringLiteral("<list><package name=\"acme\" title=\"Server title\" description=\"server\" "
                                        "version=\"4.10a\" ovl_versions=\"8:4.20-\" md5=\"abc\">"
                                        "<history><version name=\"4.10a\"><description>second</description>"
                                        "</version></history></package></list>")),
              false, true, false);
    EXPECT_EQ(list.count(), 1);
    // Title and description stay as installed, while the latest version, range, checksum and
    // release notes come from the server.
    EXPECT_EQ(acme->title, QStringLiteral("Installed title"));
    EXPECT_EQ(acme->description, QStringLiteral("installed"));
    EXPECT_EQ(acme->installedVersion.text(), QStringLiteral("4.10"));
    EXPECT_EQ(acme->latestVersion.text(), QStringLiteral("4.10a"));
    // The letter makes the difference: 4.10a on the server counts as an update for an installed
    // 4.10.
    EXPECT_EQ(acme->status(), PackageSystemPackageInfo::UpdateAvailable);
    EXPECT_EQ(acme->releaseNotesFor(QStringLiteral("4.10a")), QStringLiteral("second"));
    // The server's history takes the place of the installed one and is not added to it, so the
    // note for 4.10 is gone.
    EXPECT_TRUE(acme->releaseNotesFor(QStringLiteral("4.10")).isEmpty());
    EXPECT_EQ(acme->productRange.from.text(), QStringLiteral("4.20"));
    EXPECT_EQ(acme->md5(), QStringLiteral("abc"));
    EXPECT_TRUE(list.anyUpdateAvailable());
    EXPECT_EQ(list.updateCount(), 1);
}

TEST(PackageListReading, DependencyAndReplacementLinks)
{
    setPackagesDirectory(QStringLiteral("/opt/packages"));
    // The dependency list of "cpu_a" names this macro, so it has to be defined before the server
    // list is read for the link to lead to "board_a".
    systemMacroTable->defineMacro(QStringLiteral("BoardPackage"), QStringLiteral("board_a"), QString());
    PackageList list;
    // "x" is installed; its server entry below is of another family and is
    // dropped, yet still declares its links.
    list.read(documentOf(QStringLiteral("<package name=\"x\" version=\"1.0\" ovl_versions=\"8\" type=\"library\"/>")),
              true, true, false);
    // Links are declared from either end: "dependencies" names what a package needs, and
    // "dependents" gives patterns for packages that need it. Some of the names belong to packages
    // that are declared only later in the list, so links cannot be settled entry by entry.
    list.read(documentOf(QStringLiteral(
                  "<list>"
                  "<package name=\"cpu_a\" type=\"cpu\" ovl_versions=\"8\" version=\"1.0\" "
                  "dependencies=\"$(BoardPackage);missing\" dependents=\"*\" dependent_types=\"board\"/>"
                  "<package name=\"board_a\" type=\"board\" ovl_versions=\"8\" version=\"1.0\"/>"
                  "<package name=\"board_b\" board_name=\"B\" ovl_versions=\"8\" version=\"1.0\" "
                  "dependents=\"lib?\"/>"
                  "<package name=\"lib1\" type=\"library\" ovl_versions=\"8\" version=\"1.0\" replaces=\"x;ghost\" "
                  "uninstalls=\"x\"/>"
                  "<package name=\"x\" ovl_versions=\"9\" version=\"2.0\" dependencies=\"board_b\" replaces=\"cpu_a\"/>"
                  "</list>")),
              false, true, false);
    const PackageSystemPackageInfo* cpu = list.find(QStringLiteral("cpu_a"));
    const PackageSystemPackageInfo* boardA = list.find(QStringLiteral("board_a"));
    const PackageSystemPackageInfo* x = list.find(QStringLiteral("x"));
    ASSERT_TRUE(cpu && boardA && x);
    // "$(BoardPackage)" expands to "board_a". The name "missing" belongs to no package in the list
    // and leaves no link.
    EXPECT_EQ(names(cpu->dependencies), QStringList({QStringLiteral("board_a")}));
    // "cpu_a" claims every package of type board through "*". "board_b" has no type attribute, but
    // its board_name makes it a board as well.
    EXPECT_EQ(names(list.find(QStringLiteral("board_b"))->dependencies), QStringList({QStringLiteral("cpu_a")}));
    // "lib1" comes from the pattern "lib?" and "x" from its own dependencies. Both ways of
    // declaring a link fill the same two sets.
    EXPECT_EQ(names(list.find(QStringLiteral("board_b"))->dependents),
              QStringList({QStringLiteral("lib1"), QStringLiteral("x")}));
    EXPECT_EQ(names(cpu->dependents), QStringList({QStringLiteral("board_a"), QStringLiteral("board_b")}));
    // "board_a" and "cpu_a" need each other, so code that follows these links must expect cycles.
    EXPECT_EQ(names(boardA->dependencies), QStringList({QStringLiteral("cpu_a")}));
    EXPECT_EQ(names(list.find(QStringLiteral("lib1"))->dependencies), QStringList({QStringLiteral("board_b")}));
    EXPECT_TRUE(list.find(QStringLiteral("lib1"))->dependents.empty());
    EXPECT_EQ(names(x->dependencies), QStringList({QStringLiteral("board_b")}));
    // Only "lib1" appears, from its own entry. The other name it replaces, "ghost", is not in the
    // list and is dropped.
    EXPECT_EQ(names(x->replacedBy), QStringList({QStringLiteral("lib1")}));
    EXPECT_EQ(names(x->replaces), QStringList({QStringLiteral("cpu_a")}));
    EXPECT_EQ(names(list.find(QStringLiteral("lib1"))->uninstalls), QStringList({QStringLiteral("x")}));
    EXPECT_TRUE(x->matches(QStringLiteral("leg")));
    // The version 2.0 belongs to the dropped entry, so the record has no latest version although
    // its links were taken over.
    EXPECT_EQ(x->latestVersion.isNull(), true);
    // Reading the same links again changes nothing.
    const size_t before = cpu->dependents.size();
    list.read(documentOf(QStringLiteral("<package name=\"cpu_a\" ovl_versions=\"8\" dependents=\"*\" "
                                        "dependent_types=\"board\"/>")),
              false, true, false);
    EXPECT_EQ(cpu->dependents.size(), before);
    // Only direct needs of installed packages count as missing.
    EXPECT_EQ(names(list.missingDependencies()), QStringList({QStringLiteral("board_b")}));
    EXPECT_EQ(names(list.packagesOfKind(BoardPackage)),
              QStringList({QStringLiteral("board_a"), QStringLiteral("board_b")}));
    // "lib1" and "x"; the type of "x" comes from its installed description.
    EXPECT_EQ(list.countOfKind(LibraryPackage), 2);
    EXPECT_FALSE(list.hasKind(StagingPackage));
    // Setting the version is enough to make a package installed. The needs of "cpu_a" now count,
    // which adds "board_a" to the missing ones.
    list.find(QStringLiteral("cpu_a"))->installedVersion = PackageVersion::fromText(QStringLiteral("1.0"));
    EXPECT_EQ(names(list.missingDependencies()), QStringList({QStringLiteral("board_a"), QStringLiteral("board_b")}));
}

// Everything a record says, its links by name, in the list's title order.
std::string fingerprint(const PackageList& list)
{
    // Links are written as names because two lists hold separate records, whose pointers would
    // differ even when the contents agree.
    QStringList lines;
    for (const PackageSystemPackageInfo* p : list.byTitle()) {
        QStringList sections;
        for (auto it = p->documentationSections.cbegin(); it != p->documentationSections.cend(); ++it)
            sections << it.key() + QLatin1Char('=') + it.value();
        lines << QStringList({p->name, p->title, p->description, QString::number(p->uniqueTitle),
                              p->installedVersion.text(), p->latestVersion.text(), p->md5(), p->releaseNotes,
                              p->productRange.to.text(), names(p->dependencies).join(','),
                              names(p->dependents).join(','), names(p->replaces).join(','),
                              names(p->replacedBy).join(','), names(p->uninstalls).join(','), sections.join(';')})
                     .join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A list prepared on its own and adopted gives the records, order, title
// marks and links that reading it into the list would have.
TEST(PackageListReading, PreparedListIsAdoptedAsIfReadInPlace)
{
    setPackagesDirectory(QStringLiteral("/opt/packages"));
    // "acme" and "x" are present before the server list arrives, so merging into existing records
    // is covered along with adding new ones.
    const QString installed =
        QStringLiteral("<installed>"
                       "<package name=\"acme\" title=\"Same\" version=\"4.10\" ovl_versions=\"8\" type=\"library\">"
                       "<history><version name=\"4.10\"><description>first</description></version></history></package>"
                       "<package name=\"x\" title=\"Old X\" version=\"1.0\" ovl_versions=\"8\" type=\"library\"/>"
                       "</installed>");
    // The entries are chosen to clash: the title "Same" is used several times, once in lower case,
    // "twice" and "acme" are declared twice, and "x" and "alien" are of another family. Links
    // point forwards and backwards, and one dependency expands to a directory path that names no
    // package.
    const QString server = QStringLiteral(
        "<list>"
        "<package name=\"acme\" title=\"Server title\" version=\"4.20\" ovl_versions=\"8:-4.40\" md5=\"AB\">"
        "<history><version name=\"4.20\"><description>second</description></version></history></package>"
        "<package name=\"new_same\" title=\"Same\" version=\"1.0\" ovl_versions=\"8\" type=\"cpu\" "
        "dependencies=\"x;$(PackagesDir)\" dependents=\"*\" dependent_types=\"library\"/>"
        "<package name=\"case_same\" title=\"same\" version=\"1.0\" ovl_versions=\"8\" type=\"board\" "
        "dependents=\"new_?ame\"/>"
        "<package name=\"twice\" title=\"Twice\" version=\"1.0\" ovl_versions=\"8\" md5=\"01\"/>"
        "<package name=\"later\" title=\"Same\" version=\"2.0\" ovl_versions=\"8\" replaces=\"x\" "
        "uninstalls=\"acme\">"
        "<file file_name=\"$(PackagesDir)/doc/a.html\" title=\"Doc A\"/>"
        "<link url=\"http://example.com/\" title=\"Site\"/></package>"
        "<package name=\"twice\" title=\"Twice again\" version=\"1.5\" ovl_versions=\"8\"/>"
        "<package name=\"acme\" version=\"4.30\" ovl_versions=\"8\"/>"
        "<package name=\"x\" ovl_versions=\"9\" version=\"2.0\" dependencies=\"case_same\" replaces=\"later\"/>"
        "<package name=\"alien\" ovl_versions=\"9\" version=\"1.0\"/>"
        "</list>");
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("available_packages.xml"));
    ASSERT_TRUE(writeBytes(file, server.toUtf8()));

    // The second round starts from empty lists, where the dropped entry for "x" has no installed
    // record to attach its links to.
    for (const bool withInstalled : {true, false}) {
        PackageList inPlace;
        PackageList adopted;
        if (withInstalled) {
            inPlace.read(documentOf(installed), true, true, true);
            adopted.read(documentOf(installed), true, true, true);
        }
        inPlace.read(documentOf(server), false, true, true);
        PreparedPackages prepared;
        preparePackageListFile(prepared, file, systemMacroTable);
        ASSERT_TRUE(prepared.parsed);
        // If the file needed preprocessing, no records would be prepared and the comparison below
        // would not test adoption.
        ASSERT_FALSE(prepared.needsPreprocessing);
        adopted.adopt(prepared, true, true);
        EXPECT_EQ(fingerprint(adopted), fingerprint(inPlace)) << withInstalled;
        EXPECT_EQ(adopted.byName().keys(), inPlace.byName().keys());
        // The server list brings "acme", "new_same", "case_same", "twice" and "later", which makes
        // five. The installed "x" is the sixth; "alien" is dropped both times.
        EXPECT_EQ(adopted.count(), withInstalled ? 6 : 5);
    }
}

// Files that cannot be prepared away from the macros' thread, or at all.
TEST(PackageListReading, PreparingRefusesBrokenFilesAndLeavesPreprocessingToTheCaller)
{
    QTemporaryDir scratch;
    // The two flags tell three outcomes apart: a file that cannot be used at all, a readable file
    // that the caller must preprocess first, and a file that is ready. The rows cover the first
    // two.
    const struct {
        const char* name;
        QByteArray text;
        bool parsed;
        bool needsPreprocessing;
    } cases[] = {
        {"missing", QByteArray(), false, false},
        {"truncated", "<list><package name=\"a\" ovl_versions=\"8\"", false, false},
        {"too deep", QByteArray(2000, '<').replace('<', "<a>") + QByteArray(2000, 'x'), false, false},
        {"conditional", "<list><ifdef name=\"X\"><package name=\"a\" ovl_versions=\"8\"/></ifdef></list>", true, true},
        {"expanded", "<list><package name=\"a\" ovl_versions=\"8\" expand_attributes=\"name\"/></list>", true, true},
        {"include", "<list><include file_name=\"other.xml\"/></list>", true, true},
    };
    for (const auto& c : cases) {
        const QString file = scratch.filePath(QString::fromLatin1(c.name));
        // An empty text stands for a file that is not written, so the reader finds nothing at that
        // path.
        if (!c.text.isEmpty()) {
            ASSERT_TRUE(writeBytes(file, c.text));
        }
        PreparedPackages prepared;
        preparePackageListFile(prepared, file, systemMacroTable);
        EXPECT_EQ(prepared.parsed, c.parsed) << c.name;
        EXPECT_EQ(prepared.needsPreprocessing, c.needsPreprocessing) << c.name;
        EXPECT_EQ(prepared.records.count(), 0) << c.name;
        PackageList list;
        // Adopting a result without records is allowed and leaves the list empty, whatever the
        // reason was.
        list.adopt(prepared, true, true);
        EXPECT_EQ(list.count(), 0) << c.name;
    }
}

} // namespace
