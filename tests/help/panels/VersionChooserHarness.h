#pragma once

// Installation folders and version files from outside bytes, scanned and
// shown in the chooser: one line per folder, "name" or "name|version file";
// the first byte's low bit asks for the newest of each product only. The
// list stays sorted, holds only products of the table, one per product when
// asked (besides the running program's own), and the chooser shows one
// button per record.

#include "help/updates/Installations.h"
#include "help/updates/RezovoChooserDialog.h"
#include "qtx/Directories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline bool runVersionChooserInput(const QByteArray& bytes)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return true;
    const bool newestOnly = !bytes.isEmpty() && (bytes[0] & 1);
    const QList<QByteArray> lines = bytes.mid(1).split('\n');
    for (int i = 0; i < lines.size() && i < 32; ++i) {
        const int bar = lines[i].indexOf('|');
        const QString name = QString::fromUtf8(bar < 0 ? lines[i] : lines[i].left(bar)).left(120);
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) ||
            name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString bin = folder.path() + QLatin1Char('/') + name + QStringLiteral("/bin");
        if (!QDir().mkpath(bin))
            continue;
        QFile program(bin + QStringLiteral("/qvRezovo"));
        program.open(QIODevice::WriteOnly);
        if (bar >= 0) {
            QFile version(bin + QStringLiteral("/version.txt"));
            if (version.open(QIODevice::WriteOnly))
                version.write(lines[i].mid(bar + 1));
        }
    }
    const RezovoInstallations installations(0, newestOnly, {folder.path()});
    const QStringList products = productTableNames(0);
    const std::vector<InstallationRecord*>& records = installations.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!products.contains(records[i]->name))
            return false;
        if (i == 0)
            continue;
        const InstallationRecord* previous = records[i - 1];
        if (previous->name > records[i]->name)
            return false;
        if (previous->name != records[i]->name)
            continue;
        if (VersionRecord::compare(previous->version, records[i]->version) < 0)
            return false;
        // The running program's record comes after the newest-only cut.
        const bool running =
            previous->executablePath == applicationFilePath() || records[i]->executablePath == applicationFilePath();
        if (newestOnly && !running)
            return false;
    }
    const RezovoChooserDialog dialog(installations, 1);
    return dialog.findChildren<RezovoChooserRadioButton*>().size() == int(records.size()) &&
           (records.empty() || dialog.selectedRecord() == records.front());
}
