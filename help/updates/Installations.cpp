#include "Installations.h"

#include "base/BuildIdentity.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"
#include "qtx/VersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The maker's product lines; row 8 (index 7) is this program's own name.
const char* const kProductTable[19] = {
    "Zarqin Orvelle for 8051",   "Zarqin Orvelle for AVR",    "Zarqin Orvelle for MSP430", "Zarqin Orvelle for PIC",
    "Zarqin Orvelle for RISC V", "Zarqin Orvelle for ARM7",   "Zarqin Orvelle for Cortex", nullptr,
    "Zarqin Orvelle for ARM",    "Zarqin Orvelle for STM8",   "Zarqin Orvelle for RL78",   "Zarqin Orvelle for RX",
    "Zarqin Orvelle for SH",     "Zarqin Orvelle for H8",     "Zarqin Orvelle for M16C",   "Zarqin Orvelle for 78K",
    "Zarqin Orvelle for V850",   "Zarqin Orvelle for Xtensa", "Zarqin Orvelle Lite",
};

const char kExecutableName[] = "qvRezovo";

QString productTableRow(int row)
{
    return row == 8 ? QString::fromUtf8(ideName()) : QString::fromUtf8(kProductTable[row - 1]);
}

} // namespace

VersionRecord::VersionRecord(const QString& versionText)
{
    parseVersion(versionText, &major, &minor, &revision, &text, &build);
}

QString VersionRecord::toString() const
{
    return formatVersionNumber(major, minor, revision);
}

int VersionRecord::compare(const VersionRecord& a, const VersionRecord& b)
{
    if (a.major != b.major)
        return a.major - b.major;
    const int left[] = {a.minor, a.revision, a.build};
    const int right[] = {b.minor, b.revision, b.build};
    for (int i = 0; i < 3; ++i) {
        if (left[i] == -1 || right[i] == -1)
            return 0;
        if (left[i] != right[i])
            return left[i] - right[i];
    }
    return 0;
}

QString applicationsFolderPath()
{
    return QStringLiteral("/opt");
}

QString userApplicationsFolderPath()
{
    const QString home = homeDir();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.local/opt");
}

QStringList productTableNames(unsigned productKind)
{
    QStringList names;
    if (productKind == 0) {
        for (int row = 1; row <= 19; ++row)
            names << productTableRow(row);
    } else if (productKind <= 19) {
        names << productTableRow(int(productKind));
    }
    return names;
}

RezovoInstallations::RezovoInstallations(unsigned productKind, bool newestOnly)
{
    QStringList folders{applicationsFolderPath()};
    const QString user = userApplicationsFolderPath();
    if (!user.isEmpty() && QFileInfo(user).isDir())
        folders << user;
    scan(productKind, newestOnly, folders);
}

RezovoInstallations::RezovoInstallations(unsigned productKind, bool newestOnly, const QStringList& folders)
{
    scan(productKind, newestOnly, folders);
}

RezovoInstallations::~RezovoInstallations()
{
    for (InstallationRecord* record : m_records)
        delete record;
}

QStringList RezovoInstallations::productNames() const
{
    QStringList names;
    for (const InstallationRecord* record : m_records)
        if (!names.contains(record->name))
            names << record->name;
    std::sort(names.begin(), names.end());
    return names;
}

void RezovoInstallations::scan(unsigned productKind, bool newestOnly, const QStringList& folders)
{
    const QStringList products = productTableNames(productKind);
    // Minimal matching, so that the version is the text after the last blank.
    static const QRegularExpression folderName(QStringLiteral("^([\\w\\s]*?)\\s([\\d\\.]*?)$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    bool runningFound = false;
    for (const QString& folder : folders) {
        const QDir applications(folder);
        const QStringList entries = applications.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& entry : entries) {
            const QRegularExpressionMatch match = folderName.match(entry);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            const QString versionText = match.captured(2);
            if (name.isEmpty() || versionText.isEmpty() || !products.contains(name))
                continue;
            const QString executable =
                applications.absoluteFilePath(entry) + QStringLiteral("/bin/") + QLatin1String(kExecutableName);
            runningFound |= addInstallation(name, versionText, executable);
        }
    }
    finishScan(newestOnly, runningFound, productKind);
}

bool RezovoInstallations::addInstallation(const QString& name, const QString& versionText,
                                          const QString& executablePath)
{
    if (!QFileInfo(executablePath).isFile())
        return false;
    auto* record = new InstallationRecord(name, versionText, executablePath);
    QFile versionFile;
    // Only a regular file: a pipe in its place would block the scan.
    if (openRegularFile(versionFile, QFileInfo(executablePath).absolutePath() + QStringLiteral("/version.txt"))) {
        // A version is one short line; a long or binary file gives no more.
        const QString line = QString::fromUtf8(versionFile.readLine(256)).trimmed();
        if (!line.isEmpty())
            record->version = VersionRecord(line);
    }
    insertSorted(record);
    return name == QString::fromUtf8(ideProductGenericName()) && versionText == QString::fromUtf8(versionString());
}

// A new record goes before any equal one already held.
void RezovoInstallations::insertSorted(InstallationRecord* record)
{
    auto before = [record](const InstallationRecord* held) {
        return held->name < record->name ||
               (held->name == record->name && VersionRecord::compare(held->version, record->version) > 0);
    };
    auto position = m_records.begin();
    while (position != m_records.end() && before(*position))
        ++position;
    m_records.insert(position, record);
}

void RezovoInstallations::finishScan(bool newestOnly, bool runningFound, unsigned productKind)
{
    if (newestOnly) {
        QString previous;
        for (std::size_t i = 0; i < m_records.size();) {
            if (m_records[i]->name == previous) {
                delete m_records[i];
                m_records.erase(m_records.begin() + std::ptrdiff_t(i));
            } else {
                previous = m_records[i]->name;
                ++i;
            }
        }
    }
    if (runningFound)
        return;
    if (productKind != 0 && int(productKind) != targetFamilyCode())
        return;
    insertSorted(new InstallationRecord(QString::fromUtf8(ideProductGenericName()), QString::fromUtf8(releaseVersion()),
                                        applicationFilePath()));
}
