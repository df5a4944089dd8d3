/*
 * Turns package elements from XML into records, links the records to one another and keeps them in
 * a name map, which owns them, and a title-ordered list of the same pointers. Reading goes in
 * passes: records are created or updated first and linked afterwards, because a link is found by
 * name and needs its target to exist. A package list file can also be prepared apart from the live
 * list and merged in later by adopt, which moves the records over, frees the surplus ones and then
 * links. The remaining functions answer questions about a record, such as its status, search
 * matches and changed files, or edit installed-file records in the XML.
 */
#include "PackageInfo.h"

#include "ConfinedPath.h"
#include "PackageDescriptionFile.h"

#include "base/BuildIdentity.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/xmlpp/XmlPP.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QRegExp>
#include <QSet>

#include <algorithm>

namespace {

// Indexed by PackageKind, so the rows must stand in the order of that enumeration, with
// OtherPackage last. readAttributes also turns a row number back into a kind.
const struct {
    const char* key;
    const char* title;
} kKinds[] = {
    {"cpu", "CPU Support Package"},   {"board", "Board Support Package"}, {"library", "Library Package"},
    {"core", "Core Support Package"}, {"staging", "Staging Package"},     {"other", "Package"},
};

// Empty parts are dropped, so "a;;b;" gives "a" and "b", and an empty text gives an empty list.
// Spaces around a part are kept.
QStringList splitList(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// An empty search is contained in every text, so matches() accepts every package for it.
bool containsText(const QString& text, const QString& search)
{
    return text.contains(search, Qt::CaseInsensitive);
}

// Adds the start packages and everything reachable from them through the link set that links
// selects. Packages already in set on entry count as visited, and their links are not followed.
void collectLinked(const PackageSet& start, PackageSet PackageSystemPackageInfo::*links, PackageSet& set)
{
    // Depth first without recursion: a long chain of links cannot exhaust the stack.
    std::vector<PackageSystemPackageInfo*> pending(start.rbegin(), start.rend());
    while (!pending.empty()) {
        PackageSystemPackageInfo* package = pending.back();
        pending.pop_back();
        // A package met before is not expanded again, which is what ends the walk when links form
        // a cycle.
        if (!set.insert(package).second)
            continue;
        const PackageSet& next = package->*links;
        // Pushed in reverse, so the first package of the set is popped and visited first.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

} // namespace

// Two records of equal name count as the same member in a set ordered by this, and a name must not
// change while its record is in such a set.
bool PackageNameLess::operator()(const PackageSystemPackageInfo* a, const PackageSystemPackageInfo* b) const
{
    return a->name < b->name;
}

PackageSystemPackageInfo::PackageSystemPackageInfo() = default;

// Fills the descriptive fields, then derives the ones left out. The order matters: the
// manufacturer and CPU name fallbacks and the kind must be settled before the default title and
// description are built from them.
void PackageSystemPackageInfo::readAttributes(const QDomElement& e)
{
    title = e.attribute(QStringLiteral("title"));
    description = e.attribute(QStringLiteral("description"));
    companyName = e.attribute(QStringLiteral("company_name"));
    cpuManufacturer = e.attribute(QStringLiteral("cpu_manufacturer"));
    cpuName = e.attribute(QStringLiteral("cpu_name"));
    cpuFamily = e.attribute(QStringLiteral("cpu_family"));
    boardManufacturer = e.attribute(QStringLiteral("board_manufacturer"));
    boardName = e.attribute(QStringLiteral("board_name"));
    badge = e.attribute(QStringLiteral("badge"));
    if (boardManufacturer.isEmpty())
        boardManufacturer = cpuManufacturer;
    if (cpuName.isEmpty())
        cpuName = cpuFamily;

    const QString type = e.attribute(QStringLiteral("type"));
    // Without a type, a board name makes the record a board package and its absence a CPU package.
    if (type.isEmpty()) {
        kind = boardName.isEmpty() ? CpuPackage : BoardPackage;
    } else {
        // The loop stops before the last row, so both "other" and a type that is not in the table
        // stay OtherPackage.
        kind = OtherPackage;
        for (int i = 0; i < OtherPackage; ++i) {
            if (type == QLatin1String(kKinds[i].key))
                kind = PackageKind(i);
        }
    }

    // The word "Board" is not doubled: maker "X" with board name "Eval" or with "Eval Board" gives
    // "X Eval Board Support Package" in both cases. Kinds other than board and CPU get no default
    // title.
    if (title.isEmpty() && kind == BoardPackage)
        title =
            boardManufacturer + QLatin1Char(' ') + boardName +
            (boardName.endsWith(QLatin1String("board"), Qt::CaseInsensitive) ? QLatin1String(" Support Package")
                                                                             : QLatin1String(" Board Support Package"));
    else if (title.isEmpty() && kind == CpuPackage)
        title = cpuManufacturer + QLatin1Char(' ') + cpuName + QLatin1String(" CPU Support Package");
    if (description.isEmpty() && kind == BoardPackage)
        description = QLatin1String("This package contains project templates, system files and example programs "
                                    "for the <b>") +
                      boardManufacturer + QLatin1Char(' ') + boardName + QLatin1String("</b>.");
    else if (description.isEmpty() && kind == CpuPackage)
        description = QLatin1String("This package contains project templates and system files for the <b>") +
                      cpuManufacturer + QLatin1Char(' ') + cpuName + QLatin1String("</b>.");

    author = e.attribute(QStringLiteral("author"));
    keywords = splitList(e.attribute(QStringLiteral("keywords")));
}

// The major version tells apart packages that share a title: "Demo" with version 2 installed
// becomes "Demo v2". The installed version is preferred, and the latest one stands in when nothing
// is installed. With onlyWhenAmbiguous a unique title is returned bare.
QString PackageSystemPackageInfo::displayTitle(bool onlyWhenAmbiguous) const
{
    if (onlyWhenAmbiguous && uniqueTitle)
        return title;
    const PackageVersion& version = installedVersion.isNull() ? latestVersion : installedVersion;
    return title + QLatin1String(" v") + QString::number(version.major);
}

// Both versions must be known: a package that is installed but absent from the server's list has
// no latest version and counts as up to date.
bool PackageSystemPackageInfo::isUpdateAvailable() const
{
    return !installedVersion.isNull() && !latestVersion.isNull() && installedVersion < latestVersion;
}

PackageSystemPackageInfo::PackageStatus PackageSystemPackageInfo::status() const
{
    if (installedVersion.isNull())
        return NotInstalled;
    return isUpdateAvailable() ? UpdateAvailable : Installed;
}

// UpdateAvailable leaves the switch for the return after it, so every path returns a text.
QString PackageSystemPackageInfo::statusText() const
{
    switch (status()) {
    case NotInstalled:
        return QStringLiteral("Not Installed");
    case Installed:
        return QStringLiteral("Installed");
    case UpdateAvailable:
        break;
    }
    return QStringLiteral("Update Available");
}

QString PackageSystemPackageInfo::updateVersionText() const
{
    return status() == UpdateAvailable ? latestVersion.text() : QString();
}

QString PackageSystemPackageInfo::kindTitle() const
{
    return QLatin1String(kKinds[kind].title);
}

QString PackageSystemPackageInfo::kindName(PackageKind kind)
{
    return QLatin1String(kKinds[kind].key);
}

// The company name wins, then the board's maker, then the CPU's.
QString PackageSystemPackageInfo::vendor() const
{
    if (!companyName.isEmpty())
        return companyName;
    return boardManufacturer.isEmpty() ? cpuManufacturer : boardManufacturer;
}

bool PackageSystemPackageInfo::matches(const QString& search) const
{
    if (containsText(title, search) || containsText(name, search))
        return true;
    // Unlike the other fields, a keyword must equal the whole lowered search text, so a keyword is
    // found here when the package lists it in lower case.
    if (!keywords.isEmpty() && keywords.contains(search.toLower()))
        return true;
    if (containsText(releaseNotes, search))
        return true;
    if (kind == BoardPackage && (containsText(boardName, search) || containsText(boardManufacturer, search)))
        return true;
    // Board packages are searched by their CPU as well, while the board fields above count for
    // board packages alone.
    if ((kind == CpuPackage || kind == BoardPackage) &&
        (containsText(cpuName, search) || containsText(cpuManufacturer, search) || containsText(cpuFamily, search)))
        return true;
    for (const DocumentationEntry& entry : documentationEntries) {
        if (containsText(entry.html, search))
            return true;
    }
    // Replaced packages answer to any beginning of the word "legacy", so "leg" finds them and
    // "legacy kit" does not.
    return !replacedBy.empty() && QStringLiteral("legacy").startsWith(search, Qt::CaseInsensitive);
}

// The walk starts at the direct dependencies, so this package itself enters the set only if a
// cycle leads back to it.
void PackageSystemPackageInfo::collectDependencies(PackageSet& set) const
{
    collectLinked(dependencies, &PackageSystemPackageInfo::dependencies, set);
}

void PackageSystemPackageInfo::collectDependents(PackageSet& set) const
{
    collectLinked(dependents, &PackageSystemPackageInfo::dependents, set);
}

// A replacement counts only if its own product range covers the given version.
bool PackageSystemPackageInfo::hasReplacementFor(const PackageVersion& version) const
{
    return std::any_of(replacedBy.begin(), replacedBy.end(), [&version](const PackageSystemPackageInfo* package) {
        return package->productRange.contains(version);
    });
}

QString PackageSystemPackageInfo::releaseNotesFor(const QString& shownVersion) const
{
    return versionNotes.value(shownVersion);
}

// Macros are expanded at each call, so the result follows the current value of the system macros.
// A record without a directory of its own falls back to the common packages directory.
QString PackageSystemPackageInfo::installationPath() const
{
    return expandMacrosInText(systemMacroTable, installationDirectory.isEmpty() ? QStringLiteral("$(PackagesDir)")
                                                                                : installationDirectory);
}

// Adds to the records already held; when a file name comes again, the later checksum takes its
// place.
void PackageSystemPackageInfo::readInstalledFiles(const QDomElement& package)
{
    const QDomNodeList records = package.elementsByTagName(QStringLiteral("installed_file"));
    for (int i = 0; i < records.count(); ++i) {
        const QDomElement record = records.item(i).toElement();
        QString digits = record.attribute(QStringLiteral("crc32"));
        // The prefix is optional: "0x1a2b" and "1a2b" both read as 6699.
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits.remove(0, 2);
        bool ok = false;
        const quint32 crc = digits.toUInt(&ok, 16);
        // A checksum that is not a hexadecimal number of at most 32 bits is stored as 0, so the
        // file stays on record.
        installedFiles.insert(record.attribute(QStringLiteral("file_name")), ok ? crc : 0);
    }
}

// Compares the files on disk with the checksums recorded at reading and returns the recorded
// names, not full paths, of those that differ.
QStringList PackageSystemPackageInfo::modifiedFiles() const
{
    const QString directory = installationPath();
    QStringList modified;
    for (auto it = installedFiles.cbegin(); it != installedFiles.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("_package.xml")))
            continue;
        const QString path = confinedMemberPathOrNull(directory, it.key());
        // A file that is gone, or whose name gives no path within the installation directory, is
        // not reported as modified.
        if (path.isNull() || !pathExists(path))
            continue;
        quint32 crc = 0;
        regularFileCrc32(path, crc);
        if (crc != it.value())
            modified.append(it.key());
    }
    return modified;
}

namespace {

// A UTF-16 unit as the order of UTF-8 bytes sees it: units from U+E000 on
// sort below the surrogates, which stand for characters beyond U+FFFF.
// ASCII capitals are folded as the C library's case-insensitive comparison
// folds them.
uint utf8Order(ushort unit)
{
    if (unit >= 'A' && unit <= 'Z')
        return unit + ('a' - 'A');
    // The two blocks change places: U+E000 to U+FFFF map to 0xD800 to 0xF7FF, and the surrogates
    // 0xD800 to 0xDFFF map to 0xF800 to 0xFFFF. No two units from this range share a value.
    if (unit >= 0xD800)
        return unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u;
    return unit;
}

} // namespace

// The one order of the title list: the binary search, the sorts and the merge all rely on it, so
// they must keep using the same function. Titles that differ only in the case of ASCII letters are
// equal here, though not for uniqueTitle, which compares exactly.
bool titleLess(const PackageSystemPackageInfo* a, const PackageSystemPackageInfo* b)
{
    // The titles as 8-bit text compared without regard to letter case,
    // without making the 8-bit texts.
    const ushort* x = a->title.utf16();
    const ushort* y = b->title.utf16();
    const int n = std::min(a->title.size(), b->title.size());
    for (int i = 0; i < n; ++i) {
        const uint left = utf8Order(x[i]);
        const uint right = utf8Order(y[i]);
        if (left != right)
            return left < right;
    }
    // When one title begins the other, the shorter goes first, as "Kit" before "Kit A".
    return a->title.size() < b->title.size();
}

// Stable, so packages of equal title keep the order they came in.
void sortByTitle(QList<PackageSystemPackageInfo*>& packages)
{
    std::stable_sort(packages.begin(), packages.end(), &titleLess);
}

bool isArchiveFileType(const QString& fileType)
{
    return fileType.compare(QLatin1String("qvArchive"), Qt::CaseInsensitive) == 0 ||
           fileType.compare(QLatin1String("wqr"), Qt::CaseInsensitive) == 0;
}

// Written without leading zeros, so 26 becomes "0x1a"; readInstalledFiles takes this form back.
QString installedFileCrcText(quint32 crc)
{
    return QLatin1String("0x") + QString::number(crc, 16);
}

// Reaches matches at any depth, not just children. The element is passed by value, but it is a
// handle to a shared node, so the caller's document changes.
void removeElementsBelow(QDomElement element, const QString& tagName)
{
    // The node list is live: the elements are taken out after it is read.
    const QDomNodeList found = element.elementsByTagName(tagName);
    QList<QDomNode> elements;
    elements.reserve(found.count());
    for (int i = 0; i < found.count(); ++i)
        elements.append(found.item(i));
    for (QDomNode& below : elements)
        below.parentNode().removeChild(below);
}

void removeInstalledFileRecords(QDomElement package)
{
    removeElementsBelow(package, QStringLiteral("installed_file"));
}

// Does not look for records already there, so call removeInstalledFileRecords first when the list
// is to be replaced. The map's order puts the new elements in order of file name.
void appendInstalledFileRecords(QDomElement package, const QMap<QString, quint32>& records)
{
    QDomDocument document = package.ownerDocument();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QDomElement record = document.createElement(QStringLiteral("installed_file"));
        record.setAttribute(QStringLiteral("file_name"), it.key());
        record.setAttribute(QStringLiteral("crc32"), installedFileCrcText(it.value()));
        package.appendChild(record);
    }
}

PackageList::PackageList() = default;

PackageList::~PackageList()
{
    clear();
}

// Both containers hold the same pointers, so the records are deleted through the name map alone
// and the title list is merely emptied.
void PackageList::clear()
{
    qDeleteAll(m_byName);
    m_byName.clear();
    m_byTitle.clear();
}

// Ownership passes to the caller, and null comes back for an unknown name. The link sets of other
// records are not touched here.
PackageSystemPackageInfo* PackageList::remove(const QString& name)
{
    PackageSystemPackageInfo* package = m_byName.take(name);
    if (package)
        m_byTitle.removeOne(package);
    return package;
}

bool PackageList::anyInstalled() const
{
    return std::any_of(m_byName.cbegin(), m_byName.cend(),
                       [](const PackageSystemPackageInfo* package) { return package->isInstalled(); });
}

int PackageList::updateCount() const
{
    return int(std::count_if(m_byName.cbegin(), m_byName.cend(), [](const PackageSystemPackageInfo* package) {
        return package->status() == PackageSystemPackageInfo::UpdateAvailable;
    }));
}

int PackageList::countOfKind(PackageKind kind) const
{
    return int(std::count_if(m_byName.cbegin(), m_byName.cend(),
                             [kind](const PackageSystemPackageInfo* package) { return package->kind == kind; }));
}

// The result keeps the title order, because it is gathered from the title list.
QList<PackageSystemPackageInfo*> PackageList::packagesOfKind(PackageKind kind) const
{
    QList<PackageSystemPackageInfo*> packages;
    for (PackageSystemPackageInfo* package : m_byTitle) {
        if (package->kind == kind)
            packages.append(package);
    }
    return packages;
}

// Looks at the direct dependencies of installed packages; what a missing package needs in turn is
// not followed. The set drops packages that several others need.
QList<PackageSystemPackageInfo*> PackageList::missingDependencies() const
{
    PackageSet missing;
    for (const PackageSystemPackageInfo* package : m_byName) {
        if (!package->isInstalled())
            continue;
        for (PackageSystemPackageInfo* dependency : package->dependencies) {
            if (!dependency->isInstalled())
                missing.insert(dependency);
        }
    }
    return QList<PackageSystemPackageInfo*>(missing.begin(), missing.end());
}

// The name must not be in the list yet, since the map would let go of the record it held under
// that name. readFirstPass looks the name up before it comes here.
void PackageList::insert(PackageSystemPackageInfo* package)
{
    m_byName.insert(package->name, package);
    // The first position not less than the package, so a new record lands before listed ones of an
    // equal title.
    const auto at = std::lower_bound(m_byTitle.begin(), m_byTitle.end(), package, &titleLess);
    // Titles that differ in letter case only may stand between equal ones.
    for (auto same = at; same != m_byTitle.end() && !titleLess(package, *same); ++same) {
        if ((*same)->title == package->title) {
            (*same)->uniqueTitle = false;
            package->uniqueTitle = false;
        }
    }
    // Inserted after the loop, so that the package is not compared with itself and the position is
    // still valid.
    m_byTitle.insert(at, package);
}

// Takes package elements at any depth of the document and returns the last record accepted, or
// null if there was none.
PackageSystemPackageInfo* PackageList::read(const QDomDocument& document, bool installed, bool filterToProduct,
                                            bool readDocumentation)
{
    const QDomNodeList found = document.elementsByTagName(QStringLiteral("package"));
    QList<QDomElement> elements;
    elements.reserve(found.count());
    for (int i = 0; i < found.count(); ++i)
        elements.append(found.item(i).toElement());
    return readPackages(elements, installed, filterToProduct, readDocumentation);
}

PackageSystemPackageInfo* PackageList::readPackages(const QList<QDomElement>& elements, bool installed,
                                                    bool filterToProduct, bool readDocumentation)
{
    PackageSystemPackageInfo* last = nullptr;
    for (const QDomElement& element : elements) {
        if (PackageSystemPackageInfo* package = readFirstPass(element, installed, filterToProduct, readDocumentation))
            last = package;
    }
    // Needs a loop of its own: the first element may name a package that a later element creates.
    for (const QDomElement& element : elements)
        linkDependencies(element);
    for (const QDomElement& element : elements)
        linkReplacements(element);
    return last;
}

namespace {

// Whether the element is for this product (when filtering) and its range.
bool acceptedElement(const QDomElement& e, bool filterToProduct, PackageVersionRange& range)
{
    const QString productVersions = readProductVersions(e);
    if (productVersions.isEmpty())
        return false;
    // The text is a family number, a colon and a version range. A family that is not a number is
    // not held against the element, and without a second part the range stays as the caller made
    // it.
    const QStringList parts = productVersions.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
        bool number = false;
        const uint family = parts.at(0).toUInt(&number, 10);
        if (number && family != uint(targetFamilyCode()) && filterToProduct)
            return false;
    }
    if (parts.size() >= 2) {
        // Parsed even when nothing is filtered, because callers store the range in the record.
        range.parse(parts.at(1));
        if (filterToProduct && range.excludesRunningVersion())
            return false;
    }
    return !e.attribute(QStringLiteral("name")).isEmpty();
}

// Set while a package list file is being prepared and read through packageMacroTable. Being per
// thread, it leaves the macros seen by other threads alone.
thread_local const MacroTable* t_macroTable = nullptr;

} // namespace

// Creates the record when a name is first met and updates it from every accepted element. The
// title, kind, file name and other descriptive fields therefore come from the first element, the
// versions and range from the latest. Returns null for a rejected element.
PackageSystemPackageInfo* PackageList::readFirstPass(const QDomElement& e, bool installed, bool filterToProduct,
                                                     bool readDocumentation, bool sortByTitle)
{
    PackageVersionRange range;
    if (!acceptedElement(e, filterToProduct, range))
        return nullptr;
    const QString name = e.attribute(QStringLiteral("name"));
    QString fileType = e.attribute(QStringLiteral("filetype"));
    // A package "demo" without a file type gets the file name "demo.qvPackage".
    if (fileType.isEmpty())
        fileType = QStringLiteral("qvPackage");
    PackageSystemPackageInfo* package = find(name);
    if (!package) {
        package = new PackageSystemPackageInfo;
        package->name = name;
        package->isArchive = isArchiveFileType(fileType);
        package->fileName = name + QLatin1Char('.') + fileType;
        package->readAttributes(e);
        // Without sorting, the record joins the name map only, and the caller must add it to the
        // title list, as prepare does.
        if (sortByTitle)
            insert(package);
        else
            m_byName.insert(name, package);
    }
    update(package, e, range, installed, readDocumentation);
    return package;
}

// Applies what may differ between elements of one name. The installed flag decides which version
// is set, so a record read from both sources ends up with both and status() can compare them.
void PackageList::update(PackageSystemPackageInfo* package, const QDomElement& e, const PackageVersionRange& range,
                         bool installed, bool readDocumentation)
{
    const QString version = e.attribute(QStringLiteral("version"));
    const QString md5 = e.attribute(QStringLiteral("md5"));
    package->readHistory(e);
    package->productRange = range;
    // An element without a checksum leaves the earlier one in place.
    if (!md5.isEmpty())
        package->setMd5(md5);
    if (!installed) {
        package->latestVersion = PackageVersion::fromText(version);
        // Documentation of an installed package is not replaced by that of the server's list.
        if (!package->isInstalled() && readDocumentation)
            package->readDocumentation(e, false, m_announce);
    } else {
        package->installedVersion = PackageVersion::fromText(version);
        package->readInstalledFiles(e);
        package->installationDirectory = e.attribute(QStringLiteral("installation_directory"));
        if (readDocumentation)
            package->readDocumentation(e, true, m_announce);
    }
}

// Builds unlinked records in a list of its own, to be handed over by adopt. Titles are not marked
// as shared here and links are not made, since both depend on the list the records will join.
void PackageList::prepare(PreparedPackages& prepared, bool filterToProduct, bool readDocumentation)
{
    for (const QDomElement& element : qAsConst(prepared.elements)) {
        // The map grows only when a new record was made; a repeated name must not enter the title
        // list twice.
        const int before = m_byName.size();
        // Titles are sorted once at the end, not record by record.
        PackageSystemPackageInfo* package = readFirstPass(element, false, filterToProduct, readDocumentation, false);
        if (!package)
            continue;
        // The element is kept beside its record so that adopt can apply it again to a listed
        // record of the same name.
        prepared.accepted.append(qMakePair(package, element));
        if (m_byName.size() > before)
            m_byTitle.append(package);
    }
    // As insert() does, a newer record goes before older ones of an equal title.
    std::reverse(m_byTitle.begin(), m_byTitle.end());
    // With A and then B read under one title, the reversal gives B, A and the stable sort keeps
    // them so.
    std::stable_sort(m_byTitle.begin(), m_byTitle.end(), &titleLess);
    auto any = [](const QDomElement& element, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!element.attribute(QLatin1String(name)).isEmpty())
                return true;
        return false;
    };
    // Picks out the elements that can make links, so adopt need not go through all of them.
    // Rejected elements may be among them; linking skips those whose name has no record.
    for (const QDomElement& element : qAsConst(prepared.elements)) {
        if (any(element, {"dependencies", "dependents"}))
            prepared.dependencyElements.append(element);
        if (any(element, {"replaces", "uninstalls"}))
            prepared.replacementElements.append(element);
    }
}

// Merges prepared records into this list and leaves the prepared containers empty. Where both hold
// a name, the listed record survives, so pointers to it stay valid, and it takes over the data of
// the prepared elements.
void PackageList::adopt(PreparedPackages& prepared, bool filterToProduct, bool readDocumentation)
{
    // The prepared name map becomes this list's: a few listed records join
    // it, and take the place of prepared ones of the same name.
    PackageList& incoming = prepared.records;
    QSet<PackageSystemPackageInfo*> replaced;
    for (PackageSystemPackageInfo* listed : qAsConst(m_byName)) {
        const auto at = incoming.m_byName.find(listed->name);
        if (at == incoming.m_byName.end()) {
            incoming.m_byName.insert(listed->name, listed);
            continue;
        }
        replaced.insert(at.value());
        at.value() = listed;
    }
    if (!replaced.isEmpty()) {
        // Every accepted element of a replaced record is applied again in reading order, so the
        // listed record ends with the same latest values. This must come before the replaced
        // records are deleted, as their names are read here.
        for (const auto& entry : qAsConst(prepared.accepted)) {
            if (!replaced.contains(entry.first))
                continue;
            PackageVersionRange range;
            acceptedElement(entry.second, filterToProduct, range);
            update(incoming.m_byName.value(entry.first->name), entry.second, range, false, readDocumentation);
        }
    }
    m_byName.swap(incoming.m_byName);
    // After the swap this map holds the formerly listed records, which now belong to this list
    // too. Clearing it drops the pointers without deleting, so the prepared list's destructor
    // cannot free them.
    incoming.m_byName.clear();
    QList<PackageSystemPackageInfo*> added;
    if (replaced.isEmpty()) {
        added.swap(incoming.m_byTitle);
    } else {
        added.reserve(incoming.m_byTitle.size());
        // A replaced record is left out because its listed counterpart already stands in this
        // list's title order.
        for (PackageSystemPackageInfo* record : qAsConst(incoming.m_byTitle))
            if (!replaced.contains(record))
                added.append(record);
        incoming.m_byTitle.clear();
        qDeleteAll(replaced);
    }
    // What is left of the prepared elements and records now names nothing
    // that lives; it is freed with them.

    // One merge in title order, new records before listed ones of an equal
    // title; equal titles are marked.
    QList<PackageSystemPackageInfo*> merged;
    merged.reserve(m_byTitle.size() + added.size());
    // On equal titles std::merge takes from the first range, which is why the added records are
    // passed first. Both ranges must already be in titleLess order.
    std::merge(added.cbegin(), added.cend(), m_byTitle.cbegin(), m_byTitle.cend(), std::back_inserter(merged),
               &titleLess);
    // Walks runs of titles equal but for case and compares each pair exactly: of "Kit", "KIT" and
    // "Kit" the first and third are marked, while "KIT" stays unique.
    for (int first = 0; first < merged.size();) {
        int end = first + 1;
        while (end < merged.size() && !titleLess(merged.at(first), merged.at(end)))
            ++end;
        for (int i = first; i < end; ++i)
            for (int j = i + 1; j < end; ++j)
                if (merged.at(i)->title == merged.at(j)->title) {
                    merged.at(i)->uniqueTitle = false;
                    merged.at(j)->uniqueTitle = false;
                }
        first = end;
    }
    m_byTitle.swap(merged);

    // Linked last, when the name map holds listed and prepared records together, so links can
    // reach from one to the other.
    for (const QDomElement& element : qAsConst(prepared.dependencyElements))
        linkDependencies(element);
    for (const QDomElement& element : qAsConst(prepared.replacementElements))
        linkReplacements(element);
}

PreparedPackages::PreparedPackages() = default;
PreparedPackages::~PreparedPackages() = default;

// Gives the table of the file being prepared on this thread, or the system table outside of that.
const MacroTable* packageMacroTable()
{
    return t_macroTable ? t_macroTable : systemMacroTable;
}

// The outcome is left in prepared: parsed stays unset if the file cannot be opened, is nested too
// deeply or is not valid XML, and needsPreprocessing means that directives were found and no
// records were built.
void preparePackageListFile(PreparedPackages& prepared, const QString& path, const MacroTable* macros)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The nesting is checked on the plain text first, so a text beyond the limit never reaches the
    // parser.
    if (!XmlPP::nestingWithin(text, kMaxXmlLoadNesting) || !XmlPP::parse(prepared.document, text))
        return;
    prepared.parsed = true;
    if (XmlPP::holdsDirectives(prepared.document.firstChild())) {
        prepared.needsPreprocessing = true;
        return;
    }
    const QDomNodeList found = prepared.document.elementsByTagName(QStringLiteral("package"));
    prepared.elements.reserve(found.count());
    for (int i = 0; i < found.count(); ++i)
        prepared.elements.append(found.item(i).toElement());
    // The previous table is put back after prepare, so the given macros apply to this file's
    // records alone.
    const MacroTable* outer = t_macroTable;
    t_macroTable = macros;
    prepared.records.prepare(prepared, true, true);
    t_macroTable = outer;
}

// Records each link on both sides, since collectDependencies and collectDependents each follow one
// direction. Names without a record are passed over, and the sets make a repeated link harmless.
void PackageList::linkDependencies(const QDomElement& e)
{
    const QStringList needs = splitList(e.attribute(QStringLiteral("dependencies")));
    const QStringList neededBy = splitList(e.attribute(QStringLiteral("dependents")));
    const QStringList types = splitList(e.attribute(QStringLiteral("dependent_types")));
    if (needs.isEmpty() && neededBy.isEmpty())
        return;
    PackageSystemPackageInfo* package = find(e.attribute(QStringLiteral("name")));
    if (!package)
        return;
    for (const QString& entry : needs) {
        if (PackageSystemPackageInfo* needed = find(expandMacrosInText(systemMacroTable, entry))) {
            package->dependencies.insert(needed);
            needed->dependents.insert(package);
        }
    }
    auto link = [package](PackageSystemPackageInfo* dependent) {
        package->dependents.insert(dependent);
        dependent->dependencies.insert(package);
    };
    for (const QString& entry : neededBy) {
        const QString text = expandMacrosInText(systemMacroTable, entry);
        const bool all = text == QLatin1String("*");
        // A plain name is looked up directly and linked whatever its kind; dependent_types narrows
        // patterns only.
        if (!all && !text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('?'))) {
            if (PackageSystemPackageInfo* dependent = find(text))
                link(dependent);
            continue;
        }
        // The pattern must fit the whole name: "board_*" takes "board_demo" but not
        // "my_board_demo".
        const QRegExp pattern(text, Qt::CaseSensitive, QRegExp::Wildcard);
        for (PackageSystemPackageInfo* other : qAsConst(m_byName)) {
            // A package that fits its own pattern is not made its own dependent.
            if (other == package || (!all && !pattern.exactMatch(other->name)))
                continue;
            // Types are the keys of kKinds, so "board;cpu" limits a pattern to those two kinds; an
            // empty list lets every kind through.
            if (types.isEmpty() || types.contains(other->kindName()))
                link(other);
        }
    }
}

// Replacement is recorded on both records, as matches() and hasReplacementFor() look at it from
// the replaced side, while uninstalls is kept on this package alone. Entries are exact names here,
// without macros or wildcards.
void PackageList::linkReplacements(const QDomElement& e)
{
    const QStringList replaces = splitList(e.attribute(QStringLiteral("replaces")));
    const QStringList uninstalls = splitList(e.attribute(QStringLiteral("uninstalls")));
    if (replaces.isEmpty() && uninstalls.isEmpty())
        return;
    PackageSystemPackageInfo* package = find(e.attribute(QStringLiteral("name")));
    if (!package)
        return;
    for (const QString& entry : replaces) {
        if (PackageSystemPackageInfo* replaced = find(entry)) {
            package->replaces.insert(replaced);
            replaced->replacedBy.insert(package);
        }
    }
    for (const QString& entry : uninstalls) {
        if (PackageSystemPackageInfo* other = find(entry))
            package->uninstalls.insert(other);
    }
}
