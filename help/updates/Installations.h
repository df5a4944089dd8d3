#pragma once

// The versions of the environment and of the maker's other products installed
// side by side: VersionRecord, the version value the installations, the
// release list and the package records share; InstallationRecord, one
// installed version; RezovoInstallations, the sorted list a scan finds.

#include <QString>
#include <QStringList>

#include <vector>

struct VersionRecord {
    int major = -1;
    int minor = -1;
    int revision = -1;
    QString text;
    int build = -1;

    VersionRecord() = default;
    explicit VersionRecord(const QString& versionText);
    VersionRecord(int majorNumber, int minorNumber, int revisionNumber, int buildNumber = -1)
        : major(majorNumber), minor(minorNumber), revision(revisionNumber), build(buildNumber)
    {
    }

    // Major, minor and revision all unset.
    bool isNull() const { return major == -1 && minor == -1 && revision == -1; }
    // "4.05", "4.40b".
    QString toString() const;
    // The sign orders a against b: majors by difference, then minor,
    // revision and build, each equal as soon as one side lacks it.
    static int compare(const VersionRecord& a, const VersionRecord& b);
};

struct InstallationRecord {
    InstallationRecord(const QString& productName, const QString& versionText, const QString& path)
        : name(productName), version(versionText), executablePath(path)
    {
    }

    QString name;
    VersionRecord version;
    QString executablePath;
};

// "/opt", where installations of every user live.
QString applicationsFolderPath();
// "$HOME/.local/opt"; empty without a home folder.
QString userApplicationsFolderPath();
// The product display names a product kind selects: 0 all nineteen, 1 to 19
// that row, anything else none. Row 8 is this program's own.
QStringList productTableNames(unsigned productKind);

class RezovoInstallations {
public:
    // Scans the applications folders (the user's, when it exists, after the
    // shared one) for folders named "<product> <version>" holding
    // "bin/qvRezovo"; newestOnly keeps one record per product.
    RezovoInstallations(unsigned productKind, bool newestOnly);
    // The same over the given folders.
    RezovoInstallations(unsigned productKind, bool newestOnly, const QStringList& folders);
    virtual ~RezovoInstallations();
    RezovoInstallations(const RezovoInstallations&) = delete;
    RezovoInstallations& operator=(const RezovoInstallations&) = delete;

    // Sorted by name, then newest version first.
    const std::vector<InstallationRecord*>& records() const { return m_records; }
    QStringList productNames() const;

private:
    void scan(unsigned productKind, bool newestOnly, const QStringList& folders);
    // Records the executable when it exists; true when it is this very
    // program's release.
    bool addInstallation(const QString& name, const QString& versionText, const QString& executablePath);
    void insertSorted(InstallationRecord* record);
    void finishScan(bool newestOnly, bool runningFound, unsigned productKind);

    std::vector<InstallationRecord*> m_records;
};
