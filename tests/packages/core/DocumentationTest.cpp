// The documentation of a description: the release-notes table, the link rows
// of each section, documentation pages, supported targets, trademarks, and
// the pages announced for installed packages.
#include "PackageTestSupport.h"

#include "packages/core/PackageDocumentation.h"
#include "packages/core/PackageInfo.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The common start of the documentation tables. It ends inside an open first row, so the text
// added to it must begin with the heading cell and close both the row and the table.
const QString kHead = QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">");

// Builds one expected link row. The two-argument arg() fills both places in a single pass, so the
// percent sign of an address such as Getting%20Started is not searched for place markers.
QString row(const QString& address, const QString& text)
{
    return QStringLiteral("<tr><td><p><a href=\"%1\">%2</a></p></td></tr>").arg(address, text);
}

struct Announcement {
    QString address, text, section;
    // QList::contains() needs this comparison, and all three fields count, so the same page under
    // another section is a different announcement.
    bool operator==(const Announcement& other) const
    {
        return address == other.address && text == other.text && section == other.section;
    }
};

// Versions are ordered by number and then by letter, not as text: 4.2 has the minor number 2 and
// is shown as 4.02, so it comes after 4.10, and 4.10a counts as newer than 4.10. The table is
// built from the version elements of the first history only, which is why 9.0 and the notes
// element do not appear.
TEST(ReleaseNotes, TableNewestFirst)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<package><history>"
        "<version name=\"4.10\"><description><ul><li>a</li></ul></description><description>second</description>"
        "</version>"
        "<version name=\"4.2\"><description>old <b>fix</b></description></version>"
        "<notes/>"
        "<version name=\"4.10a\"/>"
        "</history><history><version name=\"9.0\"/></history></package>")));
    PackageSystemPackageInfo package;
    package.readHistory(document.documentElement());
    // Each version gives a heading row, and each of its descriptions a row of its own. 4.10a has
    // no description and so has a heading alone. Descriptions with markup end in a line break from
    // writing out their nodes, while the plain text "second" has none.
    EXPECT_EQ(package.releaseNotes.toStdString(),
              (kHead + QStringLiteral("<td colspan=\"2\"><h3>Release Notes</h3></td></tr>"
                                      "<tr bgcolor=\"#dedede\"><td><h4>4.10a</h4></td><td></td></tr>"
                                      "<tr bgcolor=\"#dedede\"><td><h4>4.10</h4></td><td></td></tr>"
                                      "<tr><td></td><td><ul>\n<li>a</li>\n</ul>\n</td></tr>"
                                      "<tr><td></td><td>second</td></tr>"
                                      "<tr bgcolor=\"#dedede\"><td><h4>4.02</h4></td><td></td></tr>"
                                      "<tr><td></td><td>old <b>fix</b>\n</td></tr></table>"))
                  .toStdString());
    // Several descriptions of one version are joined with a space, here after the line break that
    // ends the list.
    EXPECT_EQ(package.versionNotes.value(QStringLiteral("4.10")), QStringLiteral("<ul>\n<li>a</li>\n</ul>\n second"));
    // The lookup uses the normalized version, so notes given for 4.2 are found under 4.02.
    EXPECT_EQ(package.releaseNotesFor(QStringLiteral("4.02")), QStringLiteral("old <b>fix</b>\n"));
    // A version without a description gets no entry at all, so contains() tells it from one with
    // notes.
    EXPECT_FALSE(package.versionNotes.contains(QStringLiteral("4.10a")));

    // Without a history element the notes stay.
    QDomDocument other;
    other.setContent(QStringLiteral("<package/>"));
    package.readHistory(other.documentElement());
    // This still holds the table of the first document: a description without history does not
    // clear what was read before.
    EXPECT_TRUE(package.releaseNotes.contains(QStringLiteral("4.10a")));

    // Versions equal by the ordering (4 and 4.5) are both listed; script in
    // the notes is dropped.
    other.setContent(QStringLiteral("<package><history><version name=\"4\"><description>x<script>alert(1)</script>"
                                    "</description></version><version name=\"4.5\"/></history></package>"));
    package.readHistory(other.documentElement());
    EXPECT_TRUE(package.releaseNotes.contains(QStringLiteral("<h4>4</h4>")));
    EXPECT_TRUE(package.releaseNotes.contains(QStringLiteral("<h4>4.05</h4>")));
    EXPECT_EQ(package.versionNotes.value(QStringLiteral("4")), QStringLiteral("x\n"));
}

// Gives each test a new temporary installation directory, a record with installed files and one
// description that covers the kinds of rows. The tests differ in whether read() treats the package
// as installed. The global packages directory is set in SetUp(), before the addresses and
// $(PackagesDir) are resolved against it.
class DocumentationRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = dir.path();
        setPackagesDirectory(packages);
        // The pages cover the sources of a row title: a title with an entity, no title, an empty
        // title, and a page that does not parse. The text file and the description are recorded
        // too, but *.htm must not match them.
        const struct {
            const char* name;
            const char* contents;
        } files[] = {{"docs/guide.htm", "<html><head><title>Guide &amp; Title</title></head><body/></html>"},
                     {"docs/sub/notitle.htm", "<html><body>no title</body></html>"},
                     {"docs/empty-title.htm", "<html><head><title></title></head></html>"},
                     {"broken.htm", "<html><p>not well formed</html>"},
                     {"readme.txt", "text"},
                     {"acme_package.xml", "<package/>"}};
        // Each file is both written and recorded. Two further records follow without a file:
        // missing.htm lies inside the directory, while ../escape.htm points out of it and must
        // appear in neither rows nor announcements.
        for (const auto& f : files) {
            ASSERT_TRUE(writeBytes(packages + QLatin1Char('/') + QLatin1String(f.name), f.contents));
            package.installedFiles.insert(QLatin1String(f.name), 0);
        }
        package.installedFiles.insert(QStringLiteral("docs/missing.htm"), 0);
        package.installedFiles.insert(QStringLiteral("../escape.htm"), 0);
        package.name = QStringLiteral("acme_pkg");
        package.keywords = QStringList({QStringLiteral("given")});
        // The order of the elements matters. A group element sets the section for the siblings
        // after it, so the files before "Examples" are sorted by other rules, and the group inside
        // holder must not affect after.c, which follows it.
        ASSERT_TRUE(document.setContent(QStringLiteral(
            "<package name=\"acme_pkg\">"
            "<file file_name=\"$(PackagesDir)/acme/docs/guide.htm\" title=\"User Guide\"/>"
            "<file file_name=\"$(PackagesDir)/acme/example.qvProject\" title=\"Example\" "
            "dependencies=\"lib_a;lib_b\"/>"
            "<file file_name=\"$(PackagesDir)/acme/manual.HTML\" title=\"Manual\"/>"
            "<file file_name=\"$(PackagesDir)/acme/secret.txt\" title=\"Secret\" group=\"(Internal)\"/>"
            "<file file_name=\"$(PackagesDir)/acme/viewer.pdf\" title=\"Datasheet\" external-viewer=\"\"/>"
            "<file file_name=\"$(PackagesDir)/acme/old.pdf\" title=\"Old\" ovl_versions=\"-4.30\"/>"
            "<group title=\"Examples\"/>"
            "<file file_name=\"$(PackagesDir)/acme/blinky.c\" title=\"Blinky\"/>"
            "<link url=\"https://example.com/acme?a=1&amp;b=2\" title=\"Web\"/>"
            "<link url=\"sw://install-package/evil\" title=\"Command\" group=\"Links\"/>"
            "<holder><group title=\"Inner\"/><file file_name=\"x/inner.c\" title=\"Inner file\"/></holder>"
            "<file file_name=\"$(PackagesDir)/acme/after.c\" title=\"After\"/>"
            "<files wildcard=\"*.htm\"/>"
            "<history/>"
            "<documentation><section name=\"Getting Started\"><p>See <a href=\"$(PackagesDir)/acme/g.htm\">"
            "the guide</a></p></section><other/></documentation>"
            "<targets><category name=\"A\"><cpu name=\"X\" alt_name=\"XA\"/><cpu name=\"Y\"/></category>"
            "<cpu name=\"Z\"/></targets>"
            "<trademark>Acme is a mark</trademark><trademark>Second</trademark>"
            "</package>")));
    }

    // Reads the documentation and returns the announcements in the order they were made. The rows,
    // pages, keywords and trademarks are left in the package member for the test to examine.
    QList<Announcement> read(bool installed)
    {
        QList<Announcement> announced;
        package.readDocumentation(
            document.documentElement(), installed,
            [&](PackageSystemPackageInfo* record, const QString& address, const QString& text, const QString& section) {
                // The callback has to receive the record being read, not a copy, so the addresses
                // are compared.
                EXPECT_EQ(record, &package);
                announced.append({address, text, section});
            });
        return announced;
    }

    QTemporaryDir dir;
    QString packages;
    QDomDocument document;
    PackageSystemPackageInfo package;
};

TEST_F(DocumentationRows, InstalledPackage)
{
    const QList<Announcement> announced = read(true);
    const QString acme = packages + QStringLiteral("/acme");
    QMap<QString, QString> expected;
    // guide.htm has no group and comes before any group element, so its type decides the section.
    // The three generated pages follow the listed file, and their names are percent-encoded in the
    // address but not in the text.
    expected[QStringLiteral("Package Documentation")] =
        row(QStringLiteral("file://") + acme + QStringLiteral("/docs/guide.htm"), QStringLiteral("User Guide")) +
        row(QStringLiteral("dynamic://packages/docs/acme_pkg/history"), QStringLiteral("Release Notes")) +
        row(QStringLiteral("dynamic://packages/docs/acme_pkg/Getting%20Started"), QStringLiteral("Getting Started")) +
        row(QStringLiteral("dynamic://packages/docs/acme_pkg/Supported%20Targets"),
            QStringLiteral("Supported Targets"));
    // A project carries its dependencies as a query after the path, with the semicolons kept as
    // they are.
    expected[QStringLiteral("Solution Files")] =
        row(QStringLiteral("file://") + acme + QStringLiteral("/example.qvProject?package_dependencies=lib_a;lib_b"),
            QStringLiteral("Example"));
    // ZZ takes the ungrouped files of other types. The external-viewer attribute counts by being
    // present, even when empty, and changes the address to external-file: without slashes.
    // old.pdf, whose version range ends at 4.30, has no row here or anywhere else.
    expected[QStringLiteral("ZZ")] =
        row(QStringLiteral("file://") + acme + QStringLiteral("/manual.HTML"), QStringLiteral("Manual")) +
        row(QStringLiteral("external-file:") + acme + QStringLiteral("/viewer.pdf"), QStringLiteral("Datasheet"));
    // The Web link has no group of its own and falls under the group in force. after.c is still
    // under Examples because "Inner" ended with its holder element.
    expected[QStringLiteral("Examples")] =
        row(QStringLiteral("file://") + acme + QStringLiteral("/blinky.c"), QStringLiteral("Blinky")) +
        row(QStringLiteral("https://example.com/acme?a=1&b=2"), QStringLiteral("Web")) +
        row(QStringLiteral("file://") + acme + QStringLiteral("/after.c"), QStringLiteral("After"));
    // A link that would run a command shows its text only.
    expected[QStringLiteral("Links")] = QStringLiteral("<tr><td><p>Command</p></td></tr>");
    expected[QStringLiteral("Inner")] = row(QStringLiteral("file://x/inner.c"), QStringLiteral("Inner file"));
    // The wildcard has no group, so its rows go under the empty name and not under Examples. They
    // follow the order of the recorded paths, and the star also matches across directories. A page
    // that does not parse or has no usable title is shown by its bare file name. missing.htm has
    // no row because there is no file to open.
    expected[QString()] =
        row(QStringLiteral("file://") + packages + QStringLiteral("/broken.htm"), QStringLiteral("broken.htm")) +
        row(QStringLiteral("file://") + packages + QStringLiteral("/docs/empty-title.htm"),
            QStringLiteral("empty-title.htm")) +
        row(QStringLiteral("file://") + packages + QStringLiteral("/docs/guide.htm"),
            QStringLiteral("Guide &amp; Title")) +
        row(QStringLiteral("file://") + packages + QStringLiteral("/docs/sub/notitle.htm"),
            QStringLiteral("notitle.htm"));
    // value() returns an empty string for a section that does not exist, so each section is
    // compared by content here and the set of names after the loop. That second comparison is what
    // catches an extra section such as "(Internal)".
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(package.documentationSections.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    EXPECT_EQ(package.documentationSections.keys(), expected.keys());

    // The entries are indexed right below, so a wrong count has to end the test here.
    ASSERT_EQ(package.documentationEntries.size(), 2);
    EXPECT_EQ(package.documentationEntries[0].title, QStringLiteral("Getting Started"));
    // $(PackagesDir) inside the text of a section is expanded too, here in the address of the
    // link.
    EXPECT_TRUE(package.documentationEntries[0].html.startsWith(
        kHead + QStringLiteral("<td><h3>Getting Started</h3></td></tr><tr><td><p>See <a href=\"") + packages +
        QStringLiteral("/acme/g.htm\">the guide</a>\n</p>\n</td></tr></table>")))
        << package.documentationEntries[0].html.toStdString();
    // The processors of a category share one row under its heading. Z stands outside any category
    // and gets a row without one. The alternative name XA is not shown.
    EXPECT_EQ(package.documentationEntries[1].html.toStdString(),
              (kHead + QStringLiteral("<td colspan=\"2\"><h3>Supported Targets</h3></td></tr>"
                                      "<tr bgcolor=\"#dedede\"><td><h4>A</h4></td></tr><tr><td><p>X, Y.</p></td></tr>"
                                      "<tr><td><p>Z.</p></td></tr></table>"))
                  .toStdString());
    // Processor names and alternative names are added in lower case after the keywords already
    // present, so a search for xa finds the package although the page shows only X.
    EXPECT_EQ(package.keywords, QStringList({QStringLiteral("given"), QStringLiteral("x"), QStringLiteral("xa"),
                                             QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(package.trademarks, QStringList({QStringLiteral("Acme is a mark"), QStringLiteral("Second")}));

    // Every listed file and page is announced; from "files" also the missing
    // one, with its plain path and unescaped title; nothing of "(Internal)".
    QStringList texts;
    // Section and text are joined into one string so that the whole order can be compared at once
    // and a failure prints readable lists.
    for (const Announcement& a : announced)
        texts.append(a.section + QLatin1Char(':') + a.text);
    // Files listed by name come first in document order, then those of the wildcard by path, and
    // the generated pages last. The two links are not announced, because they are neither files
    // nor pages.
    EXPECT_EQ(texts,
              QStringList(
                  {QStringLiteral("Package Documentation:User Guide"), QStringLiteral("Solution Files:Example"),
                   QStringLiteral("ZZ:Manual"), QStringLiteral("ZZ:Datasheet"), QStringLiteral("Examples:Blinky"),
                   QStringLiteral("Inner:Inner file"), QStringLiteral("Examples:After"), QStringLiteral(":broken.htm"),
                   QStringLiteral(":empty-title.htm"), QStringLiteral(":Guide & Title"), QStringLiteral(":missing.htm"),
                   QStringLiteral(":notitle.htm"), QStringLiteral("Package Documentation:Release Notes"),
                   QStringLiteral("Package Documentation:Getting Started"),
                   QStringLiteral("Package Documentation:Supported Targets")}));
    EXPECT_TRUE(
        announced.contains({packages + QStringLiteral("/docs/missing.htm"), QStringLiteral("missing.htm"), QString()}));
}

// Nothing is on disk yet, so each file row leads to the preinstall page of the package, whatever
// the type of the file, and nothing is announced. The generated pages keep their own addresses,
// since they come from the description.
TEST_F(DocumentationRows, PackageNotInstalled)
{
    EXPECT_TRUE(read(false).isEmpty());
    const QString preinstall = QStringLiteral("dynamic://packages/preinstall/acme_pkg");
    // The dependencies query of the project is gone as well, because the address no longer names
    // the file.
    EXPECT_EQ(package.documentationSections.value(QStringLiteral("Solution Files")),
              row(preinstall, QStringLiteral("Example")));
    EXPECT_EQ(package.documentationSections.value(QStringLiteral("ZZ")),
              row(preinstall, QStringLiteral("Manual")) + row(preinstall, QStringLiteral("Datasheet")));
    EXPECT_TRUE(package.documentationSections.value(QStringLiteral("Package Documentation"))
                    .startsWith(row(preinstall, QStringLiteral("User Guide")) +
                                row(QStringLiteral("dynamic://packages/docs/acme_pkg/history"),
                                    QStringLiteral("Release Notes"))));
    // The wildcard yields no section when the package is not installed, although the record still
    // holds matching names.
    EXPECT_FALSE(package.documentationSections.contains(QString()));

    // Without pages or history there is no "Package Documentation" section.
    QDomDocument bare;
    bare.setContent(QStringLiteral("<package><link url=\"http://a\" title=\"A\"/></package>"));
    package.readDocumentation(bare.documentElement(), false);
    // The sections are rebuilt on each read: nothing of the first document remains. A link with no
    // group of its own and none in force goes to "Links".
    EXPECT_EQ(package.documentationSections.keys(), QStringList({QStringLiteral("Links")}));
    EXPECT_TRUE(package.documentationEntries.isEmpty());
}

} // namespace
