/*
 * Loads a package description from disk or from an archive and answers questions about it from the
 * attributes of its first package element. The bytes are decoded to text, checked for nesting
 * depth, parsed into a DOM document and only then put in place of the old one. The element is
 * searched for on first use and remembered, so whatever replaces the document must also reset or
 * replace the remembered element. Setters write into the same DOM tree, which save later writes
 * out as UTF-8.
 */
#include "PackageDescriptionFile.h"

#include "PackageArchive.h"
#include "PackageInfo.h"

#include "base/HException.h"
#include "project/xmlpp/XmlPP.h"
#include "qtx/AtomicSave.h"
#include "qtx/FileHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

namespace {

std::string descriptionText(const QString& string)
{
    return string.toUtf8().toStdString();
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(const QByteArray& bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* const end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // C0 and C1 are left out because they could begin only overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the
            // surrogate U+D800, so the second byte's range is narrowed for these two leads.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 90 80 80 is U+10000, the first character that needs four bytes; F4 8F BF BF is
            // U+10FFFF, the last one allowed.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test comes first so that a sequence cut off at the end is not read past the
        // buffer. Latin-1 bytes E9 74 65 fail here: E9 asks for three bytes, and 74 is below 80.
        if (end - at < length || at[1] < low || at[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF)
                return false;
        }
        at += length;
    }
    return true;
}

QDomElement firstPackageElement(const QDomNode& start)
{
    // Document order without recursion.
    QDomNode node = start.firstChild();
    while (!node.isNull()) {
        if (node.isElement() && node.nodeName() == QLatin1String("package"))
            return node.toElement();
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // A node with neither children nor a following sibling climbs until an ancestor has a
        // sibling. Stopping at start keeps the walk inside its subtree.
        while (!node.isNull() && node.nextSibling().isNull() && node != start)
            node = node.parentNode();
        if (node.isNull() || node == start)
            break;
        node = node.nextSibling();
    }
    return QDomElement();
}

} // namespace

QString decodeXmlBytes(const QByteArray& bytes)
{
    // A byte order mark outranks the declaration; without one the lookup returns null.
    if (QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr))
        return codec->toUnicode(bytes);
    if (bytes.startsWith("<?xml")) {
        const int end = bytes.indexOf("?>");
        // Only the declaration is searched, so an encoding= in later content cannot match. A
        // declaration without its end yields an empty string and therefore no match.
        const QString declaration = QString::fromLatin1(bytes.left(end < 0 ? 0 : end));
        static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        const QRegularExpressionMatch match = encoding.match(declaration);
        if (match.hasMatch()) {
            // An encoding name Qt has no codec for falls through to the guess below.
            if (QTextCodec* codec = QTextCodec::codecForName(match.captured(1).toLatin1()))
                return codec->toUnicode(bytes);
        }
    }
    // Latin-1 maps every byte to a character, so this last resort cannot fail.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QString readProductVersions(const QDomElement& package)
{
    return package.attribute(QStringLiteral("ovl_versions"));
}

PackageDescriptionFilePrivate::PackageDescriptionFilePrivate() : packageElementFound(false) {}

PackageDescriptionFile::PackageDescriptionFile() : d(new PackageDescriptionFilePrivate) {}

PackageDescriptionFile::~PackageDescriptionFile() = default;

QDomElement PackageDescriptionFile::rootElement() const
{
    // The flag, not the element, marks the search as done, so a document without a package element
    // is also searched only once.
    if (!d->packageElementFound) {
        d->packageElement = firstPackageElement(d->document);
        d->packageElementFound = true;
    }
    return d->packageElement;
}

// Getters built on this return an empty string both when the attribute is absent and when there is
// no package element.
QString PackageDescriptionFile::attribute(const char* name) const
{
    return rootElement().attribute(QLatin1String(name));
}

QString PackageDescriptionFile::name() const
{
    return attribute("name");
}

QString PackageDescriptionFile::author() const
{
    return attribute("author");
}

QString PackageDescriptionFile::type() const
{
    return attribute("type");
}

QString PackageDescriptionFile::title() const
{
    return attribute("title");
}

QString PackageDescriptionFile::description() const
{
    return attribute("description");
}

QString PackageDescriptionFile::version() const
{
    return attribute("version");
}

QString PackageDescriptionFile::productVersions() const
{
    return readProductVersions(rootElement());
}

QString PackageDescriptionFile::fileType() const
{
    return attribute("filetype");
}

QString PackageDescriptionFile::installationDirectory() const
{
    return attribute("installation_directory");
}

QString PackageDescriptionFile::installationDirectoryPrompt() const
{
    return attribute("installation_directory_prompt");
}

QString PackageDescriptionFile::installationDirectoryGlobalMacroName() const
{
    return attribute("installation_directory_global_macro_name");
}

QString PackageDescriptionFile::buildVersion() const
{
    return attribute("build_version");
}

QStringList PackageDescriptionFile::dependencies() const
{
    // "a;;b;" gives a and b; spaces around an entry are kept.
    return attribute("dependencies").split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void PackageDescriptionFile::setName(const QString& name)
{
    // QDomElement is a handle to a shared node, so changing this local copy changes the document.
    // Without a package element the call does nothing.
    QDomElement root = rootElement();
    if (!root.isNull())
        root.setAttribute(QStringLiteral("name"), name);
}

void PackageDescriptionFile::setFileType(const QString& fileType)
{
    QDomElement root = rootElement();
    if (!root.isNull())
        root.setAttribute(QStringLiteral("filetype"), fileType);
}

void PackageDescriptionFile::keepOnlyRootElement()
{
    const QDomElement root = rootElement();
    if (root.isNull())
        return;
    QDomDocument document;
    // A DOM node belongs to its document, so the element is imported as a deep copy; the
    // declaration, comments and elements outside it stay behind.
    QDomElement copy = document.importNode(root, true).toElement();
    document.appendChild(copy);
    removeElementsBelow(copy, QStringLiteral("package"));
    // Document and element are replaced together: the old element would still point into the old
    // tree, and setters would change what save no longer writes.
    d->document = document;
    d->packageElement = copy;
    d->packageElementFound = true;
}

void PackageDescriptionFile::parse(const QByteArray& bytes, const QString& source, const char* positionSeparator)
{
    const std::string prefix = "cannot load package description file: " + descriptionText(source) + " - ";
    const QString content = decodeXmlBytes(bytes);
    // The toolkit's parser recurses once per level.
    if (!XmlPP::nestingWithin(content, kMaxXmlLoadNesting))
        throw HException(prefix + "elements nested too deeply");
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, false, &message, &line, &column))
        throw HException(prefix + descriptionText(message) + positionSeparator + std::to_string(column) + ":" +
                         std::to_string(line));
    // Nothing is stored before this point, so a failed parse leaves the previous document in
    // place.
    d->document = document;
    d->packageElement = QDomElement();
    d->packageElementFound = false;
}

void PackageDescriptionFile::loadFromArchive(PackageArchive& archive, const PackageArchiveFile* entry)
{
    // The element is looked up anew also when nothing is read.
    d->packageElementFound = false;
    // Without an entry the archive's own manifest is used; when there is none either, the document
    // stays as it was and nothing is thrown.
    if (!entry)
        entry = archive.findPackageManifest();
    if (!entry)
        return;
    // Checked against the listed size before readFile brings the whole member into memory.
    if (entry->size() > quint32(kMaxSize))
        throw HException("cannot load package description file: " + descriptionText(entry->name()) +
                         " - file too large");
    parse(archive.readFile(entry), entry->name(), " ");
}

void PackageDescriptionFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw HException("cannot open package description file: " + descriptionText(path));
    if (file.size() > kMaxSize)
        throw HException("cannot load package description file: " + descriptionText(path) + " - file too large");
    parse(file.readAll(), path, "");
}

void PackageDescriptionFile::save(const QString& path, bool replace) const
{
    // Refused before any directory is created.
    if (QFile::exists(path) && !replace)
        throw HException("cannot overwrite package description file" + descriptionText(path));
    makeParentDirectory(path);
    // A declaration read with the document would name its old encoding.
    QDomDocument copy = d->document.cloneNode(true).toDocument();
    // The loop edits a deep clone, so saving leaves the loaded document alone. QDom keeps the XML
    // declaration as a processing instruction named xml among the top-level nodes.
    for (QDomNode node = copy.firstChild(); !node.isNull();) {
        // Fetched first, because a removed node has no sibling to go on to.
        const QDomNode next = node.nextSibling();
        if (node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml"))
            copy.removeChild(node);
        node = next;
    }
    // The fresh declaration matches the bytes that toUtf8 produces, whatever encoding the document
    // was loaded from.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + copy.toString(2).toUtf8();
    if (!saveFileAtomically(path, bytes))
        throw HException("cannot write package description file " + descriptionText(path));
}
