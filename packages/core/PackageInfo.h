#pragma once
// The package records: one PackageSystemPackageInfo per package, installed
// or offered by the package server, joining what its installed description
// and the server's list say, linked to one another; all of them held by one
// PackageList in name and title order.

#include "PackageVersion.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>

#include <QDomDocument>

class MacroTable;

enum PackageKind {
    CpuPackage = 0,
    BoardPackage = 1,
    LibraryPackage = 2,
    CorePackage = 3,
    StagingPackage = 4,
    OtherPackage = 5,
};

// One documentation page of a package: its title and its HTML.
struct DocumentationEntry {
    QString title;
    QString html;
};

class PackageSystemPackageInfo;
struct PreparedPackages;

struct PackageNameLess {
    bool operator()(const PackageSystemPackageInfo* a, const PackageSystemPackageInfo* b) const;
};
// Records of one list in name order, without duplicates; not owned.
typedef std::set<PackageSystemPackageInfo*, PackageNameLess> PackageSet;

// Told about each documentation page of an installed package as it is read:
// the record, the page address, the link text and the section title.
typedef std::function<void(PackageSystemPackageInfo*, const QString&, const QString&, const QString&)>
    DocumentedFileAnnouncer;

class PackageSystemPackageInfo {
public:
    enum PackageStatus { NotInstalled = 0, Installed = 1, UpdateAvailable = 2 };

    PackageSystemPackageInfo();

    // Titles, makers, kind, keywords of a "package" element; an empty title
    // or description of a CPU or board package is generated.
    void readAttributes(const QDomElement& package);
    // The title, with " v" and the major version when asked for always or
    // when another package has the same title.
    QString displayTitle(bool onlyWhenAmbiguous) const;
    bool isInstalled() const { return !installedVersion.isNull(); }
    // Installed, listed, and the listed version is the newer one.
    bool isUpdateAvailable() const;
    PackageStatus status() const;
    QString statusText() const;
    // The latest version when an update is available, else empty.
    QString updateVersionText() const;
    QString kindName() const { return kindName(kind); }
    QString kindTitle() const;
    static QString kindName(PackageKind kind);
    // Company, else board maker, else CPU maker.
    QString vendor() const;
    // The search match over titles, names, keywords, release notes, makers,
    // documentation pages and, for replaced packages, the word "legacy".
    bool matches(const QString& search) const;
    // Adds every package this one needs (or that needs it), directly or
    // through others; cycles end.
    void collectDependencies(PackageSet& set) const;
    void collectDependents(PackageSet& set) const;
    bool hasReplacementFor(const PackageVersion& version) const;
    QString releaseNotesFor(const QString& shownVersion) const;
    QString md5() const { return m_md5; }
    void setMd5(const QString& md5) { m_md5 = md5; }

    // The installation directory with its macros expanded: the description's
    // directory, or $(PackagesDir).
    QString installationPath() const;
    // Adds the "installed_file" records below the element (any depth).
    void readInstalledFiles(const QDomElement& package);
    void clearInstalledFiles() { installedFiles.clear(); }
    // Recorded files whose contents changed since installation; files gone,
    // the description itself and names that would leave the installation
    // directory are not reported.
    QStringList modifiedFiles() const;
    // Rebuilds the release notes from the first "history" element below the
    // package element; without one they stay.
    void readHistory(const QDomElement& package);
    // Rebuilds the documentation entries and sections; for an installed
    // package each page is announced.
    void readDocumentation(const QDomElement& package, bool installed,
                           const DocumentedFileAnnouncer& announce = DocumentedFileAnnouncer());

    QString name;
    QString fileName;
    bool isArchive = false;
    QString installationDirectory;
    QString title;
    QString description;
    QString companyName;
    QString cpuManufacturer;
    QString cpuName;
    QString cpuFamily;
    QString boardManufacturer;
    QString boardName;
    QString badge;
    QString releaseNotes;
    QString author;
    QStringList keywords;
    QStringList trademarks;
    QMap<QString, QString> documentationSections;
    QList<DocumentationEntry> documentationEntries;
    QMap<QString, QString> versionNotes;
    PackageKind kind = CpuPackage;
    PackageVersion installedVersion;
    PackageVersion latestVersion;
    PackageVersionRange productRange;
    PackageSet dependencies;
    PackageSet dependents;
    PackageSet replaces;
    PackageSet replacedBy;
    PackageSet uninstalls;
    bool uniqueTitle = true;
    QMap<QString, quint32> installedFiles;

private:
    QString m_md5;
};

// Titles as 8-bit text without regard to letter case.
bool titleLess(const PackageSystemPackageInfo* a, const PackageSystemPackageInfo* b);
void sortByTitle(QList<PackageSystemPackageInfo*>& packages);
// "qvArchive" or "wqr" in any letter case: a packaged solution.
bool isArchiveFileType(const QString& fileType);
// The "crc32" text of an installed-file record: "0x" and lower-case hex digits.
QString installedFileCrcText(quint32 crc);
// Removes every element of the tag name below the element.
void removeElementsBelow(QDomElement element, const QString& tagName);
// Removes every "installed_file" element below the package element.
void removeInstalledFileRecords(QDomElement package);
// Appends one "installed_file" element per record, in name order.
void appendInstalledFileRecords(QDomElement package, const QMap<QString, quint32>& records);

class PackageList {
public:
    PackageList();
    ~PackageList();
    PackageList(const PackageList&) = delete;
    PackageList& operator=(const PackageList&) = delete;

    void clear();
    // Takes the record out of the list and hands it to the caller; null
    // when there is none.
    PackageSystemPackageInfo* remove(const QString& name);
    int count() const { return m_byName.size(); }
    PackageSystemPackageInfo* find(const QString& name) const { return m_byName.value(name); }
    const QMap<QString, PackageSystemPackageInfo*>& byName() const { return m_byName; }
    const QList<PackageSystemPackageInfo*>& byTitle() const { return m_byTitle; }

    bool anyInstalled() const;
    bool anyUpdateAvailable() const { return updateCount() > 0; }
    int updateCount() const;
    bool hasKind(PackageKind kind) const { return countOfKind(kind) > 0; }
    int countOfKind(PackageKind kind) const;
    QList<PackageSystemPackageInfo*> packagesOfKind(PackageKind kind) const;
    // Packages that installed packages need directly and that are not installed.
    QList<PackageSystemPackageInfo*> missingDependencies() const;

    // Reads every "package" element of the document (any depth) with readPackages.
    PackageSystemPackageInfo* read(const QDomDocument& document, bool installed, bool filterToProduct,
                                   bool readDocumentation);
    // Adds records for the elements and links them; returns the record of
    // the last element accepted (null when none was).
    PackageSystemPackageInfo* readPackages(const QList<QDomElement>& elements, bool installed, bool filterToProduct,
                                           bool readDocumentation);

    // The first pass of read() for a list of available packages, into this
    // empty list of its own and without links; safe on any thread (nothing
    // is announced, macros come from packageMacroTable()).
    void prepare(PreparedPackages& prepared, bool filterToProduct, bool readDocumentation);
    // Takes in what another list prepared, as read() of the same elements
    // with installed false would have: records of new names move over,
    // listed ones are updated, then the links are made.
    void adopt(PreparedPackages& prepared, bool filterToProduct, bool readDocumentation);

    // Receives the documentation pages of installed packages as they are read.
    void setDocumentedFileAnnouncer(const DocumentedFileAnnouncer& announce) { m_announce = announce; }

private:
    PackageSystemPackageInfo* readFirstPass(const QDomElement& element, bool installed, bool filterToProduct,
                                            bool readDocumentation, bool sortByTitle = true);
    void update(PackageSystemPackageInfo* package, const QDomElement& element, const PackageVersionRange& range,
                bool installed, bool readDocumentation);
    void linkDependencies(const QDomElement& element);
    void linkReplacements(const QDomElement& element);
    void insert(PackageSystemPackageInfo* package);

    QMap<QString, PackageSystemPackageInfo*> m_byName;
    QList<PackageSystemPackageInfo*> m_byTitle;
    DocumentedFileAnnouncer m_announce;
};

// A list file read and its records made away from the list they join.
struct PreparedPackages {
    PreparedPackages();
    ~PreparedPackages();
    PreparedPackages(const PreparedPackages&) = delete;
    PreparedPackages& operator=(const PreparedPackages&) = delete;

    // False when the file could not be read or parsed.
    bool parsed = false;
    // The file holds preprocessor elements: it must be read on the thread
    // that owns the macros, as a whole.
    bool needsPreprocessing = false;
    QDomDocument document;
    QList<QDomElement> elements;
    // Each accepted element with the record it went to, in document order.
    QList<QPair<PackageSystemPackageInfo*, QDomElement>> accepted;
    // The elements that name links, in document order.
    QList<QDomElement> dependencyElements;
    QList<QDomElement> replacementElements;
    // The records, in name and title order.
    PackageList records;
};

// Reads and parses the list file and prepares its records; for any thread.
// The macros are the given table's (a copy the caller owns).
void preparePackageListFile(PreparedPackages& prepared, const QString& path, const MacroTable* macros);
// The table package records expand macros with: the one set for this
// thread, else the system's.
const MacroTable* packageMacroTable();
