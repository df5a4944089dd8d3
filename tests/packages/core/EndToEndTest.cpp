// A real tree packed as a support package with its description, installed
// the way the package system records it, merged with a server list that
// offers a newer version, and shown on the package pages after one file was
// edited.
#include "PackageTestSupport.h"

#include "base/Checksums.h"
#include "packages/core/PackageArchive.h"
#include "packages/core/PackageDescriptionFile.h"
#include "packages/core/PackageInfo.h"
#include "packages/core/PackagePages.h"
#include "qtx/TextFileHelpers.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Follows one package through the whole chain: packing, reading back, unpacking with CRC records,
// saving the description, editing a file, and reading the installed and the offered description
// into one list. Each stage works on the result of the one before, so a failure early on can show
// up as several later ones.
TEST(PackagesEndToEnd, PackInstallEditAndShow)
{
    const QString tree = realHeaderTree() + QStringLiteral("/QtConcurrent");
    ASSERT_TRUE(QFileInfo(tree).isDir());
    QTemporaryDir scratch;
    const QString packages = scratch.filePath(QStringLiteral("packages-root"));
    setPackagesDirectory(packages);

    // Pack the tree with its description.
    PackageArchive source;
    source.setVersion(2);
    QStringList names;
    QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(tree).relativeFilePath(it.next()));
    // QDirIterator promises no order, so the names are sorted to give the archive the same member
    // order on each run.
    names.sort();
    for (const QString& name : qAsConst(names))
        source.addFile(tree + QLatin1Char('/') + name, QStringLiteral("include/") + name);
    source.addData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<package name=\"qt_concurrent\" title=\"Concurrent \xc3\x9c\" version=\"4.10\" "
                   "ovl_versions=\"8:4.20-\" type=\"library\" author=\"Qt\">"
                   "<files wildcard=\"include/*.h\" group=\"Headers\"/></package>",
                   QDateTime::currentDateTimeUtc(), 0644, QStringLiteral("qt_concurrent_package.xml"));
    const QString archivePath = scratch.filePath(QStringLiteral("qt_concurrent.qvPackage"));
    source.write(archivePath, -1);

    // Read it back and install it: files, records and the saved description.
    PackageArchive archive(archivePath);
    PackageDescriptionFile description;
    description.loadFromArchive(archive);
    ASSERT_EQ(description.name(), QStringLiteral("qt_concurrent"));
    EXPECT_EQ(description.title(), QStringLiteral("Concurrent \u00dc"));
    QMap<QString, quint32> records;
    for (const PackageArchiveFile* member : archive.files()) {
        // The description is not unpacked like the other members. It is saved separately below,
        // after the records have been added to it.
        if (member->name().endsWith(QLatin1String("_package.xml")))
            continue;
        archive.extractFileTo(member, packages, false);
        const QByteArray bytes = archive.readFile(member);
        // The checksum is taken from the archive's bytes, not from the unpacked file, so a fault
        // in unpacking would later appear as a modified file.
        records.insert(member->name(), crc32(bytes.constData(), bytes.size()));
    }
    // The saved description differs from the packed one, so no checksum of the member would fit.
    // It is recorded with 0 and must not be reported as modified.
    records.insert(QStringLiteral("packages/qt_concurrent_package.xml"), 0);
    // The records become part of the document, so they have to be added before save() writes it;
    // the list below learns of the installed files only from that saved file.
    appendInstalledFileRecords(description.rootElement(), records);
    const QString installed = packages + QStringLiteral("/packages/qt_concurrent_package.xml");
    description.save(installed, true);
    EXPECT_EQ(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), installed}).status, 0);

    // One unpacked file is edited.
    const QString edited = QStringLiteral("include/qtconcurrentrun.h");
    // If the header were not in the package, the edit would go unnoticed for the wrong reason, so
    // the test stops here.
    ASSERT_TRUE(records.contains(edited));
    QFile file(packages + QLatin1Char('/') + edited);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("// edited\n");
    // Closing writes out the buffered line. Without it the checksum could still be computed from
    // the old content.
    file.close();

    // The installed description and the server's list, in this order.
    PackageDescriptionFile reread;
    reread.load(installed);
    PackageList list;
    int announced = 0;
    // The announcer has to be set before the first read, because the announcements are made while
    // reading. It counts through a reference, so the counter must outlive the list's use of it.
    list.setDocumentedFileAnnouncer(
        [&announced](PackageSystemPackageInfo*, const QString&, const QString&, const QString&) { ++announced; });
    list.read(reread.document(), true, true, true);
    list.read(documentOf(QStringLiteral("<available_packages><package name=\"qt_concurrent\" title=\"Server\" "
                                        "version=\"4.10a\" ovl_versions=\"8:4.20-\" type=\"library\"/>"
                                        "</available_packages>")),
              false, true, true);
    const PackageSystemPackageInfo* package = list.find(QStringLiteral("qt_concurrent"));
    ASSERT_TRUE(package);
    // The server's entry has the same name but does not replace the installed title. It only adds
    // the newer version that the page shows below.
    EXPECT_EQ(package->title, QStringLiteral("Concurrent \u00dc"));
    EXPECT_EQ(package->modifiedFiles(), QStringList({edited}));
    // Only the .h files match the wildcard; headers without an extension are installed but not
    // announced. The server's entry adds nothing to the count.
    EXPECT_EQ(announced, names.filter(QRegExp(QStringLiteral("\\.h$"))).size());

    QString body;
    QString title;
    packagePage(list, QUrl(QStringLiteral("dynamic://packages/all")), body, title);
    // The columns are the installed version, the offered version and the action. 4.10a ranks above
    // 4.10, so an update is offered.
    EXPECT_TRUE(body.contains(QStringLiteral("<td><p>4.10</p></td><td><p>4.10a</p></td><td><p><a "
                                             "href=\"sw://update-package/qt_concurrent\">Update Available</a>")))
        << body.toStdString();

    // Emptied so that the counts below cover the status page alone.
    body.clear();
    packagePage(list, QUrl(QStringLiteral("dynamic://packages/status/qt_concurrent")), body, title);
    EXPECT_EQ(title, QStringLiteral("Concurrent \u00dc - Status"));
    EXPECT_EQ(body.count(QStringLiteral(">Modified<")), 1);
    EXPECT_TRUE(body.contains(QStringLiteral(">") + edited +
                              QStringLiteral("</a></p></td><td><font "
                                             "color=\"#ff0000\">Modified</font>")));
    // Each unpacked file has a line and only the edited one is not OK. The description is left out
    // of the page altogether, as the last check confirms, so it does not disturb the count.
    EXPECT_EQ(body.count(QStringLiteral("<td>OK</td>")), names.size() - 1);
    EXPECT_TRUE(body.contains(QStringLiteral("4.10 <font color=\"#ff0000\">(modified)</font>")));
    EXPECT_FALSE(body.contains(QStringLiteral("_package.xml")));
}

} // namespace
