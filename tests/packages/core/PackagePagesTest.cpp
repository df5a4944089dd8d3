// The "dynamic://packages" pages for a fixture of installed descriptions and
// a server list, byte for byte.
#include "PackageTestSupport.h"

#include "base/Checksums.h"
#include "packages/core/PackageInfo.h"
#include "packages/core/PackagePages.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Opens a table and its heading row but closes neither; the text that follows has to supply the
// cells and the end tags.
const QString kTable = QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">");
const QString kManage = QStringLiteral(
    "<h5>To install, update and remove packages:</h5><ul><li>Choose <a href=\"sw://manage-packages\">Tools > Package "
    "Manager</a>.</li></ul><p align=\"right\"><a href=\"dynamic://packages/all\">Show All Packages</a>&nbsp;</p>");

// The title starts with a value no page uses, so a test can tell a page that set its title from an
// address that was not answered at all.
struct Page {
    QString body;
    QString title = QStringLiteral("unchanged");
};

Page page(const PackageList& list, const char* address)
{
    Page result;
    packagePage(list, QUrl(QString::fromLatin1(address)), result.body, result.title);
    return result;
}

// Upper case is applied to the whole text and would also turn the prefix into "0X", so the first
// two characters are put back afterwards. A checksum of 0x1f becomes "0x0000001f", then
// "0X0000001F", then "0x0000001F".
QString crcText(const QByteArray& bytes)
{
    return QStringLiteral("0x%1")
        .arg(crc32(bytes.constData(), bytes.size()), 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(0, 2, QStringLiteral("0x"));
}

// With an empty list the installed page shows a sentence in place of its table, while the page of
// all packages keeps its table with only the heading row.
TEST(PackagePages, NothingInstalled)
{
    PackageList list;
    const Page installed = page(list, "dynamic://packages");
    EXPECT_EQ(installed.title, QStringLiteral("Installed Packages"));
    EXPECT_EQ(installed.body.toStdString(),
              ("<p><br/>No packages are currently installed.</p>" + kManage).toStdString());
    // An unknown kind gives the same page as no kind at all.
    EXPECT_EQ(page(list, "dynamic://packages/unknown-kind").body, installed.body);
    const Page all = page(list, "dynamic://packages/all");
    EXPECT_EQ(all.title, QStringLiteral("All Packages"));
    EXPECT_EQ(all.body, kTable + QStringLiteral("<td><h3>Package</h3></td><td><h3>Installed Version</h3></td><td><h3>"
                                                "Latest Version</h3></td><td><h3>Status</h3></td></tr></table>"));
}

// Holds two installed packages and three known only from the server, linked so that each section
// of the pages has something to show. Every test gets its own fixture object, so a test may add to
// the list without affecting the others.
class PackagePagesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = dir.path();
        // Fixture paths such as "$(PackagesDir)/a.c" lead to the files written here, and the
        // expected pages contain the resulting paths.
        setPackagesDirectory(packages);
        ASSERT_TRUE(writeBytes(packages + QStringLiteral("/a.c"), "alpha"));
        ASSERT_TRUE(writeBytes(packages + QStringLiteral("/b.c"), "bravo"));
        // The file really exists one level above the packages directory. Its missing row on the
        // status page therefore comes from its path; a file that merely did not exist would be
        // shown as removed.
        ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("../outside.c")), "outside"));
        // The recorded checksums give each file state: "a.c" has its true value, "b.c" a wrong
        // one, and "gone.c" is never written. The checksum of "a.c" is added without "0x", so both
        // spellings are read as hexadecimal.
        list.read(
            documentOf(
                QStringLiteral("<package name=\"acme_board\" title=\"Acme Board\" version=\"4.10\" ovl_versions=\"8\" "
                               "author=\"Acme Corp\" description=\"Board "
                               "&lt;b&gt;support&lt;/b&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" "
                               "dependencies=\"acme_cpu;cmsis\" replaces=\"legacy_board\">"
                               "<file file_name=\"$(PackagesDir)/a.c\" title=\"Source A\"/>"
                               "<file file_name=\"$(PackagesDir)/readme.html\" title=\"Read Me\"/>"
                               "<file file_name=\"$(PackagesDir)/b.c\" title=\"Example B\" group=\"Examples\"/>"
                               "<file file_name=\"$(PackagesDir)/c.c\" title=\"Upper\" group=\"Wiring\"/>"
                               "<history><version name=\"4.10\"><description>first</description></version></history>"
                               "<installed_file file_name=\"../outside.c\" crc32=\"0x1\"/>"
                               "<installed_file file_name=\"a.c\" crc32=\"") +
                QString::number(crc32("alpha", 5), 16) +
                QStringLiteral("\"/><installed_file file_name=\"b.c\" crc32=\"0x1\"/>"
                               "<installed_file file_name=\"gone.c\" crc32=\"0x2\"/>"
                               "<installed_file file_name=\"packages/acme_board_package.xml\" crc32=\"0x0\"/>"
                               "</package>")),
            true, true, true);
        list.read(documentOf(QStringLiteral(
                      "<package name=\"cmsis\" title=\"CMSIS\" version=\"5.0\" ovl_versions=\"8\" type=\"core\"/>")),
                  true, true, true);
        // "acme_board" gets a newer version and so an update, and "cmsis" gets the version it
        // already has. "acme_cpu" stays uninstalled, which leaves "acme_board" with an unmet
        // requirement.
        list.read(documentOf(QStringLiteral(
                      "<packages>"
                      "<package name=\"acme_board\" title=\"Server title\" version=\"4.10a\" ovl_versions=\"8\" "
                      "dependencies=\"acme_cpu;cmsis\" replaces=\"legacy_board\"/>"
                      "<package name=\"cmsis\" version=\"5.0\" ovl_versions=\"8\"/>"
                      "<package name=\"acme_cpu\" title=\"Acme CPU\" version=\"1.2\" ovl_versions=\"8\" "
                      "dependencies=\"cmsis;absent\"><file file_name=\"x.pdf\" title=\"Manual\"/></package>"
                      "<package name=\"acme_lib\" title=\"acme library\" version=\"2.0\" ovl_versions=\"8\" "
                      "type=\"library\" dependencies=\"acme_board\"/>"
                      "<package name=\"legacy_board\" title=\"Legacy Board\" version=\"3.0\" ovl_versions=\"8\"/>"
                      "</packages>")),
                  false, true, true);
        // Two installed packages and three new ones; the server entries for "acme_board" and
        // "cmsis" merge into existing records. A failure here keeps the test body from running.
        ASSERT_EQ(list.count(), 5);
    }

    // The name goes into the address as it is, so this helper fits only names that need no
    // encoding.
    QString docsLink(const char* name, const char* text) const
    {
        return QStringLiteral("<a href=\"dynamic://packages/docs/%1\">%2</a>")
            .arg(QLatin1String(name), QLatin1String(text));
    }

    // Declared before the list and so destroyed after it, which keeps the files in place for as
    // long as the list exists.
    QTemporaryDir dir;
    QString packages;
    PackageList list;
};

TEST_F(PackagePagesFixture, InstalledAndAllPackages)
{
    // Only the two installed packages have rows. The one with an update gets a link in its status
    // cell, the other plain text, and 5.0 is shown as 5.00.
    const Page installed = page(list, "dynamic://packages");
    EXPECT_EQ(installed.body.toStdString(),
              (QStringLiteral("<p>The following support packages have been installed.  Click on the links to get "
                              "more information on each package and its contents:</p>\n") +
               kTable +
               QStringLiteral("<td><h3>Package</h3></td><td><h3>Version</h3></td><td><h3>Status</h3></td></tr>") +
               QStringLiteral("<tr><td><p>") + docsLink("acme_board", "Acme Board") +
               QStringLiteral("</p></td><td><p>4.10</p></td><td><p><a href=\"sw://update-package/acme_board\">Update "
                              "Available</a></p></td></tr>\n<tr><td><p>") +
               docsLink("cmsis", "CMSIS") +
               QStringLiteral("</p></td><td><p>5.00</p></td><td><p>Installed</p></td></tr>\n"
                              "</table>") +
               kManage)
                  .toStdString());

    const Page all = page(list, "dynamic://packages/all");
    // A package that is not installed has an empty cell for its installed version. The version 1.2
    // is shown as 1.02, because the part after the point is a number padded to two digits.
    EXPECT_TRUE(all.body.contains(QStringLiteral("<tr><td><p>") + docsLink("acme_cpu", "Acme CPU") +
                                  QStringLiteral("</p></td><td><p></p></td><td><p>1.02</p></td><td><p>Not "
                                                 "Installed</p></td></tr>\n")))
        << all.body.toStdString();
    // Title order, letter case ignored.
    QStringList order;
    // Listed in the expected order of titles. If letter case counted, "acme library" would come
    // after "Legacy Board". The closing quote in the search text makes the whole name match.
    for (const char* name : {"acme_board", "acme_cpu", "acme_lib", "cmsis", "legacy_board"})
        order.append(QString::number(all.body.indexOf(QStringLiteral("docs/") + QLatin1String(name) + '"')));
    QStringList sorted = order;
    // The positions are held as text but must be compared as numbers, since as text "1000" would
    // come before "900".
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(order, sorted);
}

TEST_F(PackagePagesFixture, DocumentationPages)
{
    // Tables follow the alphabetical order of their groups, with "Other Files" at the end. Neither
    // "readme.html" nor "a.c" names a group: the first goes to the package documentation, the
    // second to the other files. The release notes follow the documents as a link of their own.
    const Page docs = page(list, "dynamic://packages/docs/acme_board");
    EXPECT_EQ(docs.title, QStringLiteral("Acme Board"));
    const QString packagesFile = QStringLiteral("<tr><td><p><a href=\"file://%1/%2\">%3</a></p></td></tr>");
    // The warning names "Acme CPU" alone, because the other requirement, "cmsis", is installed. In
    // the description the script is gone and the bold markup is kept.
    EXPECT_EQ(
        docs.body.toStdString(),
        (QStringLiteral("<p><font color=\"#ff0000\"><b>Warning:</b></font> The following required packages have not "
                        "been installed:<ul><li>Acme CPU</li></ul></p><p>Board <b>support</b></p>") +
         kTable + QStringLiteral("<td><h3>Examples</h3></td></tr>") +
         packagesFile.arg(packages, QStringLiteral("b.c"), QStringLiteral("Example B")) + QStringLiteral("</table>") +
         kTable + QStringLiteral("<td><h3>Package Documentation</h3></td></tr>") +
         packagesFile.arg(packages, QStringLiteral("readme.html"), QStringLiteral("Read Me")) +
         QStringLiteral("<tr><td><p><a href=\"dynamic://packages/docs/acme_board/history\">Release "
                        "Notes</a></p></td></tr></table>") +
         kTable + QStringLiteral("<td><h3>Wiring</h3></td></tr>") +
         packagesFile.arg(packages, QStringLiteral("c.c"), QStringLiteral("Upper")) + QStringLiteral("</table>") +
         kTable + QStringLiteral("<td><h3>Other Files</h3></td></tr>") +
         packagesFile.arg(packages, QStringLiteral("a.c"), QStringLiteral("Source A")) + QStringLiteral("</table>") +
         QStringLiteral("<p align=\"right\"><a href=\"dynamic://packages/status/acme_board\">Show Package "
                        "Status</a>&nbsp;</p>"))
            .toStdString());

    // A package that is not installed warns of nothing; its files offer installation.
    const Page cpu = page(list, "dynamic://packages/docs/acme_cpu");
    EXPECT_FALSE(cpu.body.contains(QStringLiteral("Warning")));
    EXPECT_TRUE(cpu.body.contains(QStringLiteral("<a href=\"dynamic://packages/preinstall/acme_cpu\">Manual</a>")));

    // Whatever follows "history" in the address is ignored.
    const Page history = page(list, "dynamic://packages/docs/acme_board/history/ignored");
    EXPECT_EQ(history.title, QStringLiteral("Acme Board - Release Notes"));
    EXPECT_EQ(history.body, list.find(QStringLiteral("acme_board"))->releaseNotes);
    // The package exists but has no such entry. The title is still set, from the decoded address,
    // and only the body stays empty.
    const Page missingEntry = page(list, "dynamic://packages/docs/acme_board/No%20Such%20Page");
    EXPECT_EQ(missingEntry.title, QStringLiteral("Acme Board - No Such Page"));
    EXPECT_TRUE(missingEntry.body.isEmpty());

    // The page that the file links of a package not yet installed lead to; it offers the
    // installation and repeats the package title in the link.
    const Page offer = page(list, "dynamic://packages/preinstall/acme_cpu");
    EXPECT_EQ(offer.title, QStringLiteral("Acme CPU"));
    EXPECT_EQ(offer.body, QStringLiteral("<p>This package needs to be installed</p><p>Click <a "
                                         "href=\"sw://install-package/acme_cpu\">Install Acme CPU</a> to download "
                                         "and install this package.</p>"));

    // An unknown package, an absent or empty name and a surplus segment are not answered. Title
    // and body keep what the caller passed in, unlike the unknown entry above.
    for (const char* address : {"dynamic://packages/docs/none", "dynamic://packages/docs", "dynamic://packages/status",
                                "dynamic://packages/preinstall/", "dynamic://packages/status/acme_board/extra"}) {
        const Page nothing = page(list, address);
        EXPECT_EQ(nothing.title, QStringLiteral("unchanged")) << address;
        EXPECT_TRUE(nothing.body.isEmpty()) << address;
    }
}

TEST_F(PackagePagesFixture, StatusPage)
{
    // Covers every section of the page at once, for an installed package with changed files,
    // requirements, a dependent and a package it replaces.
    const Page status = page(list, "dynamic://packages/status/acme_board");
    EXPECT_EQ(status.title, QStringLiteral("Acme Board - Status"));
    // The file name is used twice, in the address and as the text. All four values are filled in
    // by one call, so a marker inside a path would not be replaced by a later value.
    const QString fileRow = QStringLiteral("<tr><td><p><a href=\"%1/%2\">%2</a></p></td><td>%3</td><td>%4</td></tr>\n");
    const QString red = QStringLiteral("<font color=\"#ff0000\">%1</font>");
    // The version is marked as modified because "b.c" and "gone.c" no longer match their records.
    // "b.c" shows the checksum it has now and not the recorded one, and "gone.c" has none to show.
    // The entries for "../outside.c" and for the package's own description have no rows. The
    // missing requirement is red, but the associated "acme_lib" is not, since nothing depends on
    // its being installed. The replaced package is not installed and is shown with its latest
    // version, 3.00.
    EXPECT_EQ(status.body.toStdString(),
              (kTable +
               QStringLiteral("<td colspan=\"2\"><h3>Package Information</h3></td></tr>"
                              "<tr><td><p><b>Installed Version</b></p></td><td>4.10 <font color=\"#ff0000\">"
                              "(modified)</font></td></tr>\n"
                              "<tr><td><p><b>Latest Version</b></p></td><td>4.10a</td></tr>\n"
                              "<tr><td><p><b>Author</b></p></td><td>Acme Corp</td></tr>\n"
                              "<tr><td><p><b>Installation Directory</b></p></td><td>$(PackagesDir)</td></tr>\n"
                              "</table>") +
               kTable + QStringLiteral("<td colspan=\"3\"><h3>Installed Files</h3></td></tr>") +
               fileRow.arg(packages, QStringLiteral("a.c"), QStringLiteral("OK"), crcText("alpha")) +
               fileRow.arg(packages, QStringLiteral("b.c"), red.arg(QStringLiteral("Modified")), crcText("bravo")) +
               fileRow.arg(packages, QStringLiteral("gone.c"), red.arg(QStringLiteral("Removed")), QString()) +
               QStringLiteral("</table>") + kTable +
               QStringLiteral("<td colspan=\"2\"><h3>Required Packages</h3></td></tr>") +
               QStringLiteral("<tr><td><p>") + docsLink("acme_cpu", "Acme CPU") +
               QStringLiteral("</p></td><td><font color=\"#ff0000\">Not Installed</font></td></tr>\n<tr><td><p>") +
               docsLink("cmsis", "CMSIS") + QStringLiteral("</p></td><td>Installed</td></tr>\n</table>") + kTable +
               QStringLiteral("<td colspan=\"2\"><h3>Associated Packages</h3></td></tr><tr><td><p>") +
               docsLink("acme_lib", "acme library") + QStringLiteral("</p></td><td>Not Installed</td></tr>\n</table>") +
               kTable + QStringLiteral("<td><h3>Replaces Packages</h3></td></tr><tr><td><p>") +
               docsLink("legacy_board", "Legacy Board 3.00") + QStringLiteral("</p></td></tr>\n</table>"))
                  .toStdString());

    // The replaced package lists its replacement, with the installed version.
    const Page legacy = page(list, "dynamic://packages/status/legacy_board");
    // The server offers 4.10a, but 4.10 is what the user has, so that is the version shown here.
    EXPECT_TRUE(legacy.body.contains(kTable + QStringLiteral("<td><h3>Replaced By Packages</h3></td></tr><tr><td><p>") +
                                     docsLink("acme_board", "Acme Board 4.10") + QStringLiteral("</p></td></tr>\n")));
    // Not installed: a missing requirement is not shown in red.
    const Page cpu = page(list, "dynamic://packages/status/acme_cpu");
    EXPECT_TRUE(cpu.body.contains(docsLink("cmsis", "CMSIS") + QStringLiteral("</p></td><td>Installed</td>")));
    EXPECT_FALSE(cpu.body.contains(QStringLiteral("#ff0000")));
}

TEST_F(PackagePagesFixture, NamesEncodedInAddresses)
{
    // The name contains a space, a quote and an angle bracket, which would end the link's address
    // early if written out as they are. The title carries a script element to check the link text
    // separately.
    list.read(
        documentOf(QStringLiteral("<package name=\"odd name&quot;&gt;\" title=\"T&lt;script&gt;x&lt;/script&gt;\" "
                                  "version=\"1.0\" ovl_versions=\"8\"/>")),
        true, true, true);
    const Page installed = page(list, "dynamic://packages");
    // The two values are treated differently: the name is percent-encoded in the address, and the
    // title is stripped of its script, which leaves "T".
    EXPECT_TRUE(installed.body.contains(QStringLiteral("<a href=\"dynamic://packages/docs/odd%20name%22%3E\">T</a>")))
        << installed.body.toStdString();
    // The encoded address has to be decoded to find the package and encoded again for the links on
    // its page.
    const Page docs = page(list, "dynamic://packages/docs/odd%20name%22%3E");
    // The page title is handed back as the record has it; only the text placed in the body is
    // filtered.
    EXPECT_EQ(docs.title, QStringLiteral("T<script>x</script>"));
    EXPECT_TRUE(docs.body.contains(QStringLiteral("dynamic://packages/status/odd%20name%22%3E")));
}

} // namespace
