// Package description documents: the package element, attribute readers,
// loading from disk and archives with the XML encoding rules, load errors,
// and saving in one step as indented UTF-8.
#include "PackageTestSupport.h"

#include "packages/core/PackageArchive.h"
#include "packages/core/PackageDescriptionFile.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the bytes under the temporary directory and returns the full path, so a call can stand
// directly inside load(). The check is EXPECT_TRUE because the ASSERT macros return without a
// value and compile only in functions returning void. A failed write therefore shows up first here
// and then again in the caller's load.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(writeBytes(path, bytes));
    return path;
}

TEST(DescriptionFile, PackageElementAndAttributes)
{
    QTemporaryDir dir;
    PackageDescriptionFile description;
    // Before a load there is no package element. Reading an attribute then gives an empty string,
    // and setName() below has nothing to write to, so the name stays empty instead of an element
    // being created.
    EXPECT_TRUE(description.rootElement().isNull());
    EXPECT_TRUE(description.name().isEmpty());
    description.setName(QStringLiteral("ignored"));
    EXPECT_TRUE(description.name().isEmpty());

    // The element is searched for through the whole tree in document order. acme_stm32 sits two
    // levels down but comes before "second", which is a direct child of the root, and the "other"
    // element is passed over although it has a name.
    description.load(writeFile(dir, "nested.xml",
                               "<list><other name=\"no\"/><group><package name=\"acme_stm32\" title=\"STM32\" "
                               "version=\"4.10b\" ovl_versions=\"8:4.20-\" dependencies=\";;a;;b;\" "
                               "installation_directory=\"$(PackagesDir)/acme\" build_version=\"77\"/>"
                               "</group><package name=\"second\"/></list>"));
    EXPECT_EQ(description.name(), QStringLiteral("acme_stm32"));
    EXPECT_EQ(description.title(), QStringLiteral("STM32"));
    EXPECT_EQ(description.version(), QStringLiteral("4.10b"));
    EXPECT_EQ(description.productVersions(), QStringLiteral("8:4.20-"));
    EXPECT_EQ(description.installationDirectory(), QStringLiteral("$(PackagesDir)/acme"));
    EXPECT_EQ(description.buildVersion(), QStringLiteral("77"));
    // Empty parts between the semicolons are dropped, so ";;a;;b;" gives exactly a and b.
    EXPECT_EQ(description.dependencies(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // An attribute that is not in the element reads as empty and raises no error. fileType is
    // among them, so the setter that follows has to add the attribute, not just change it.
    for (const QString& absent :
         {description.author(), description.type(), description.description(), description.fileType(),
          description.installationDirectoryPrompt(), description.installationDirectoryGlobalMacroName()})
        EXPECT_TRUE(absent.isEmpty());
    description.setFileType(QStringLiteral("qvPackage"));
    EXPECT_EQ(description.fileType(), QStringLiteral("qvPackage"));

    // A second load reads the second document's element.
    description.load(writeFile(dir, "other.xml", "<package name=\"other\" author=\"Me\"/>"));
    EXPECT_EQ(description.name(), QStringLiteral("other"));
    EXPECT_EQ(description.author(), QStringLiteral("Me"));
    // The first document had dependencies and this one has none, so an empty list shows that
    // nothing of the earlier element survives the load.
    EXPECT_TRUE(description.dependencies().isEmpty());
}

TEST(DescriptionFile, FromArchives)
{
    QTemporaryDir dir;
    // A fixed time in UTC keeps the archive members independent of the clock and time zone of the
    // machine.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    PackageArchive source;
    source.addData("readme", time, 0644, QStringLiteral("docs/readme.txt"));
    // Two members end in _package.xml. With no member named, the load takes this one, which comes
    // first both in the order of adding and by name. The readme added before it is not tried as a
    // description.
    source.addData("<package name=\"first\"/>", time, 0644, QStringLiteral("first_package.xml"));
    source.addData("<package name=\"second\"/>", time, 0644, QStringLiteral("second_package.xml"));
    source.addData("<package>\n\n<cc x=1/></package>", time, 0644, QStringLiteral("broken.xml"));
    const QString path = dir.filePath(QStringLiteral("p.qvPackage"));
    source.write(path, 6);
    PackageArchive archive(path);

    PackageDescriptionFile description;
    description.loadFromArchive(archive);
    EXPECT_EQ(description.name(), QStringLiteral("first"));
    // A member passed explicitly overrides the search, and the same object can be loaded again
    // from the same archive.
    description.loadFromArchive(archive, archive.findFile(QStringLiteral("second_package.xml")));
    EXPECT_EQ(description.name(), QStringLiteral("second"));
    const std::string message =
        thrownMessage([&] { description.loadFromArchive(archive, archive.findFile(QStringLiteral("broken.xml"))); });
    // rfind with position 0 can match only at the start, so this is a prefix test. For an archive
    // the message names the member, not the archive's path on disk.
    EXPECT_EQ(message.rfind("cannot load package description file: broken.xml - ", 0), 0u) << message;
    // The position is column, then line. In the third line, <cc x=1/>, the unquoted 1 is the
    // seventh character, which gives 7:3.
    EXPECT_EQ(message.substr(message.size() - 4), " 7:3") << message;

    PackageArchive plain;
    plain.addData("x", time, 0644, QStringLiteral("readme.txt"));
    PackageDescriptionFile empty;
    empty.loadFromArchive(plain);
    // An archive without a description is not an error: the load returns normally and leaves the
    // object without an element. Callers have to test for that themselves, since no exception
    // tells them.
    EXPECT_TRUE(empty.rootElement().isNull());
    EXPECT_TRUE(empty.name().isEmpty());
}

TEST(DescriptionFile, LoadErrors)
{
    QTemporaryDir dir;
    PackageDescriptionFile description;
    const QString broken = writeFile(dir, "broken.xml", "<package>\n\n<cc x=1/></package>");
    const std::string message = thrownMessage([&] { description.load(broken); });
    // The same broken document as in the archive test, but loaded from disk, so the full path
    // stands where the member name stood.
    EXPECT_EQ(message.rfind("cannot load package description file: " + broken.toStdString() + " - ", 0), 0u);
    // The column follows the parser's text directly.
    EXPECT_EQ(message.substr(message.size() - 4), "r7:3") << message;

    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    // A file that cannot be opened is reported as "cannot open", apart from the "cannot load" used
    // for content that does not parse, and there is no parser text or position after the path.
    EXPECT_EQ(thrownMessage([&] { description.load(missing); }),
              "cannot open package description file: " + missing.toStdString());
    // Nesting the toolkit's parser would recurse through is refused.
    const QString deep = writeFile(dir, "deep.xml", QByteArray(5000, 'x').replace("x", "<a>") + "</a>");
    EXPECT_EQ(thrownMessage([&] { description.load(deep); }),
              "cannot load package description file: " + deep.toStdString() + " - elements nested too deeply");
}

TEST(DescriptionFile, EncodingsByXmlRules)
{
    // Each case below holds this one title in different bytes. In UTF-8 its two special letters
    // take two bytes each (c3 85 and c3 b6), in Latin-1 one each (c5 and f6).
    const QString expected = QStringLiteral("\u00c5ngstr\u00f6m");
    // The undeclared Latin-1 case depends on a fallback. Byte c5 opens a two-byte UTF-8 sequence,
    // but the n after it cannot continue one, so the text is not valid UTF-8 and is read as
    // Latin-1 instead of being refused.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 undeclared", "<package title=\"\xc3\x85ngstr\xc3\xb6m\"/>"},
        {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package title=\"\xc3\x85ngstr\xc3\xb6m\"/>"},
        {"latin-1 undeclared", "<package title=\"\xc5ngstr\xf6m\"/>"},
        {"latin-1 declared", "<?xml version='1.0' encoding='ISO-8859-1'?>\n<package title=\"\xc5ngstr\xf6m\"/>"},
        {"byte-order mark", "\xef\xbb\xbf<package title=\"\xc3\x85ngstr\xc3\xb6m\"/>"},
        {"utf-16", QByteArray("\xff\xfe", 2) +
                       [] {
                           // utf16() gives the code units in the byte order of the host, which the
                           // mark ff fe in front describes on a little-endian machine. QString
                           // counts 16-bit units, hence twice its size in bytes. The explicit
                           // length is needed because every ASCII character contains a zero byte.
                           const QString text = QStringLiteral("<package title=\"\u00c5ngstr\u00f6m\"/>");
                           return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                       }()},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // A new object for each case, so a title left from the case before cannot satisfy the
        // check. The file itself is overwritten each time.
        PackageDescriptionFile description;
        description.load(writeFile(dir, "encoded.xml", c.bytes));
        EXPECT_EQ(description.title(), expected) << c.name;
    }
}

TEST(DescriptionFile, SaveInOneStepAsUtf8)
{
    QTemporaryDir dir;
    PackageDescriptionFile description;
    description.load(writeFile(dir, "in.xml",
                               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<package name=\"n\" title=\"\xe9t\xe9\"><history><version name=\"1.0\"/></history>"
                               "</package>"));
    // QDomElement is a handle to a node shared with its document, so setting the attribute on this
    // copy changes what save() writes.
    QDomElement root = description.rootElement();
    // The source declares ISO-8859-1, which has no Japanese characters, no em dash and no Greek
    // omega. The title survives only if save() drops the old encoding and writes UTF-8.
    root.setAttribute(QStringLiteral("title"), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c \u2014 \u03a9"));

    // Neither "packages" nor "deeper" exists yet, so save() has to create both directories.
    const QString path = dir.filePath(QStringLiteral("packages/deeper/n_package.xml"));
    description.save(path, false);
    const QByteArray saved = readBytes(path);
    // The old declaration is replaced, not kept beside a new one: the file starts with the UTF-8
    // declaration and the element follows on the next line.
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package ")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\n  <history>\n    <version name=\"1.0\"/>\n  </history>\n")) << saved.toStdString();
    // A second parser has to accept the file too. The test needs the xmllint program, whose exit
    // status 0 means the document is well formed.
    EXPECT_EQ(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}).status, 0);
    PackageDescriptionFile reread;
    reread.load(path);
    EXPECT_EQ(reread.title(), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c \u2014 \u03a9"));

    // An existing file stays without replace, and is replaced whole with it.
    EXPECT_EQ(thrownMessage([&] { reread.save(path, false); }),
              "cannot overwrite package description file" + path.toStdString());
    // The refusal must come before anything is written, so the bytes are still those of the first
    // save.
    EXPECT_EQ(readBytes(path), saved);
    reread.setName(QStringLiteral("renamed"));
    reread.save(path, true);
    PackageDescriptionFile third;
    third.load(path);
    EXPECT_EQ(third.name(), QStringLiteral("renamed"));
    // Hidden files are listed as well, so a temporary file left beside the target by either save
    // would fail this check.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("n_package.xml")}));

    // "plain" is a regular file, so no directory can be made below it. The save has to fail with
    // the target path in the message even though replacing is allowed.
    const QString blocked = writeFile(dir, "plain", "x") + QStringLiteral("/sub/n_package.xml");
    EXPECT_EQ(thrownMessage([&] { third.save(blocked, true); }),
              "cannot write package description file " + blocked.toStdString());
}

} // namespace
