/*
 * Wraps a modal toolkit file dialog in state that lasts between runs: a list of filters, the
 * current one and a start directory. Callers add or select filters first; runDialog then turns the
 * list into toolkit form, shows the dialog and, on acceptance, writes the first chosen file's
 * directory and extension back into that state. The single-name and multiple-name getters are thin
 * calls to it. Filter positions count from 1 throughout, since 0 means no filter.
 */
#include "FileDialog.h"

#include "base/HostValues.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <cstring>

namespace {

// The toolkit dialog separates patterns by blanks: a ";" list would match no file.
QString toolkitFilterString(const QString& patterns, const QString& description)
{
    // Replaces in a copy, so the stored patterns keep their ";", which filterIndex splits on:
    // "*.c;*.h" with "C Files" gives "C Files (*.c *.h)".
    return description + QStringLiteral(" (") + QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
           QLatin1Char(')');
}

} // namespace

FileDialog::FileDialog(QObject* parent, const char* name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Takes position 1, so the first filter a caller adds gets position 2, the initial
    // m_currentFilter.
    addFilter(QStringLiteral("*"), QStringLiteral("All Files"));
}

void FileDialog::addFilter(const QString& patterns, const QString& description)
{
    // Filters are only ever appended, so a position once handed out keeps naming the same filter.
    m_filters.append({patterns, description});
}

int FileDialog::filterIndex(const QString& pattern) const
{
    // No wildcard matching: with "*" and "*.c;*.h", "*.h" gives 2 but "*.txt" gives 0, since "*"
    // equals only itself. Letter case counts too.
    for (int i = 0; i < m_filters.size(); ++i) {
        const QString& patterns = m_filters.at(i).patterns;
        if (patterns == pattern || patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    }
    return 0;
}

int FileDialog::selectFilter(const QString& pattern)
{
    const int index = filterIndex(pattern);
    // An unknown pattern leaves the earlier choice in place.
    if (index != 0)
        m_currentFilter = index;
    return index;
}

QString FileDialog::currentFilterPatterns() const
{
    // The position can lie beyond the list: it starts at 2 while only "All Files" exists.
    if (m_currentFilter < 1 || m_currentFilter > m_filters.size())
        return QString();
    return m_filters.at(m_currentFilter - 1).patterns;
}

QStringList FileDialog::filterStrings() const
{
    QStringList strings;
    for (const Filter& filter : m_filters)
        strings.append(filter.description + QStringLiteral(" (") + filter.patterns + QLatin1Char(')'));
    return strings;
}

void FileDialog::writeFilterBuffer(char* buffer, int capacity) const
{
    // A pair is written only while two bytes stay free, so the closing NUL always fits.
    int remaining = capacity - 2;
    if (!buffer || remaining < 0)
        return;
    char* out = buffer;
    for (const Filter& filter : m_filters) {
        const QByteArray description = filter.description.toLatin1();
        const QByteArray patterns = filter.patterns.toLatin1();
        // Each text costs its length plus a NUL: "All Files" and "*" take 9 + 1 + 2 = 12 bytes, so
        // they need a capacity of 14. The first pair that does not fit ends the list, even if a
        // later one is shorter.
        remaining -= description.size() + patterns.size() + 2;
        if (remaining < 0)
            break;
        // The extra byte copies the terminating NUL that QByteArray keeps after its data.
        std::memcpy(out, description.constData(), size_t(description.size()) + 1);
        out += description.size() + 1;
        std::memcpy(out, patterns.constData(), size_t(patterns.size()) + 1);
        out += patterns.size() + 1;
    }
    *out = '\0';
}

void FileDialog::setDirectory(const QString& directory)
{
    m_directory = Path::normalised(directory);
}

QStringList FileDialog::runDialog(bool existing, bool multiple, bool anyName, const QString& dir,
                                  const QString& fileName, const QString& caption, const QString& okText)
{
    QStringList toolkitFilters;
    for (const Filter& filter : qAsConst(m_filters))
        toolkitFilters.append(toolkitFilterString(filter.patterns, filter.description));

    QFileDialog dialog(qobject_cast<QWidget*>(parent()), caption, dir.isEmpty() ? m_directory : dir);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setModal(true);
    dialog.setNameFilters(toolkitFilters);

    int preselected = -1;
    // A given file name decides alone: when no filter holds its extension the result is 0, without
    // falling back to the current filter.
    if (!fileName.isEmpty())
        preselected = filterIndex(QStringLiteral("*.") + QFileInfo(fileName).suffix());
    else if (m_currentFilter != 0)
        preselected = m_currentFilter;
    // Position 0, or one beyond the list, hands the dialog no filter: it keeps its first.
    if (preselected >= 1 && preselected <= toolkitFilters.size())
        dialog.selectNameFilter(toolkitFilters.at(preselected - 1));

    // Free naming takes precedence over multiple, because AnyFile selects a single name.
    if (!existing || anyName)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!okText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, okText);

    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    QStringList result = dialog.selectedFiles();
    if (!multiple && result.size() > 1)
        result = QStringList(result.first());
    if (result.isEmpty())
        return result;

    const QString first = result.first();
    if (!first.isEmpty())
        setDirectory(QFileInfo(first).absolutePath());
    const QString suffix = QFileInfo(first).suffix();
    m_currentFilter = filterIndex(QStringLiteral("*.") + suffix);
    // With "*" and "*.c;*.h", choosing "notes.txt" appends "*.txt" as "txt Files" and makes
    // position 3 current; the next such choice finds it, so nothing is added twice. A name without
    // an extension leaves 0.
    if (m_currentFilter == 0 && !suffix.isEmpty()) {
        addFilter(QStringLiteral("*.") + suffix, suffix + QStringLiteral(" Files"));
        m_currentFilter = m_filters.size();
    }
    return result;
}

QString FileDialog::getFileName(bool existing, bool anyName, const QString& dir, const QString& fileName,
                                const QString& caption, const QString& okText)
{
    const QStringList names = runDialog(existing, false, anyName, dir, fileName, caption, okText);
    return names.isEmpty() ? QString() : names.first();
}

QStringList FileDialog::getFileNames(bool existing, bool anyName, const QString& dir, const QString& fileName,
                                     const QString& caption, const QString& okText)
{
    return runDialog(existing, true, anyName, dir, fileName, caption, okText);
}

QString probeDefaultInstallDirectory()
{
    return QDir::cleanPath(rezovoDir() + QStringLiteral("/bin"));
}

QString probeDefaultLibraryPath()
{
    return probeDefaultInstallDirectory() + QLatin1Char('/') + QString::fromLatin1(kProbeLibraryName);
}
