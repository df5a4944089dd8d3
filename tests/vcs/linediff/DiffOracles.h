#pragma once

// What the difference tests check hunks with: applying them, the normal
// diff format that GNU patch reads, GNU diff and patch as child processes,
// and the successive versions of the same sources in the corpus.

#include "vcs/linediff/LineDiffEngine.h"

#include "ProcessRun.h"
#include "ZqPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace difftest {

// CPU seconds of the calling thread, which other work on a busy machine
// does not move.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The lines of a text file as patch and diff see them: split at line feeds,
// without the empty part after a final one.
inline QStringList fileLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line followed by a line feed.
inline QByteArray fileText(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

inline int changedLineCount(const QList<DiffHunk>& hunks)
{
    int count = 0;
    for (const DiffHunk& hunk : hunks) {
        if (hunk.kind != DiffHunk::Inserted)
            count += hunk.last1 - hunk.first1 + 1;
        if (hunk.kind != DiffHunk::Deleted)
            count += hunk.last2 - hunk.first2 + 1;
    }
    return count;
}

// Applies forward hunks to first; fails unless they are in order, inside
// both sequences, agree with the unchanged stretches between them, and give
// second.
inline ::testing::AssertionResult hunksTurnInto(const QStringList& first, const QStringList& second,
                                                const QList<DiffHunk>& hunks)
{
    QStringList result;
    int next1 = 1;
    int index = 0;
    for (const DiffHunk& hunk : hunks) {
        const bool inserted = hunk.kind == DiffHunk::Inserted;
        const bool deleted = hunk.kind == DiffHunk::Deleted;
        const bool bounds1 = inserted ? hunk.first1 == hunk.last1 && hunk.first1 >= next1 - 1
                                      : hunk.first1 >= next1 && hunk.first1 <= hunk.last1;
        const bool bounds2 =
            deleted ? hunk.first2 == hunk.last2 && hunk.first2 >= 0 : hunk.first2 >= 1 && hunk.first2 <= hunk.last2;
        if (hunk.kind < 0 || hunk.kind > 2 || !bounds1 || !bounds2 || hunk.last1 > first.size() ||
            hunk.last2 > second.size())
            return ::testing::AssertionFailure()
                   << "hunk " << index << " (" << hunk.first1 << "," << hunk.last1 << "," << hunk.first2 << ","
                   << hunk.last2 << "," << hunk.kind << ") out of order or bounds";
        const int keepTo = inserted ? hunk.first1 : hunk.first1 - 1;
        while (next1 <= keepTo)
            result.append(first.at(next1++ - 1));
        const int expected = deleted ? hunk.first2 : hunk.first2 - 1;
        if (result.size() != expected)
            return ::testing::AssertionFailure()
                   << "hunk " << index << " starts at line " << expected + 1
                   << " of the second sequence, the unchanged lines end at " << result.size();
        if (!deleted)
            result.append(second.mid(hunk.first2 - 1, hunk.last2 - hunk.first2 + 1));
        if (!inserted)
            next1 = hunk.last1 + 1;
        ++index;
    }
    while (next1 <= first.size())
        result.append(first.at(next1++ - 1));
    if (result != second)
        return ::testing::AssertionFailure() << "the hunks make " << result.size() << " lines, not the "
                                             << second.size() << " of the second sequence";
    return ::testing::AssertionSuccess();
}

inline QString range(int first, int last)
{
    return first == last ? QString::number(first) : QStringLiteral("%1,%2").arg(first).arg(last);
}

// The hunks for which keep(index) holds, in GNU diff's normal format.
inline QByteArray normalDiff(const QStringList& first, const QStringList& second, const QList<DiffHunk>& hunks,
                             const std::function<bool(int)>& keep = nullptr)
{
    QByteArray text;
    for (int i = 0; i < hunks.size(); ++i) {
        if (keep && !keep(i))
            continue;
        const DiffHunk& hunk = hunks.at(i);
        const char command = hunk.kind == DiffHunk::Inserted ? 'a' : hunk.kind == DiffHunk::Deleted ? 'd' : 'c';
        text += (range(hunk.first1, hunk.last1) + QLatin1Char(command) + range(hunk.first2, hunk.last2)).toUtf8();
        text += '\n';
        if (hunk.kind != DiffHunk::Inserted) {
            for (int line = hunk.first1; line <= hunk.last1; ++line)
                text += "< " + first.at(line - 1).toUtf8() + '\n';
        }
        if (hunk.kind == DiffHunk::Changed)
            text += "---\n";
        if (hunk.kind != DiffHunk::Deleted) {
            for (int line = hunk.first2; line <= hunk.last2; ++line)
                text += "> " + second.at(line - 1).toUtf8() + '\n';
        }
    }
    return text;
}

// GNU patch's result of a normal diff on the lines of first, written to a
// file of dir; empty with ok false when patch fails.
inline QStringList patchResult(const QTemporaryDir& dir, const QStringList& first, const QByteArray& diff, bool* ok)
{
    const QString target = dir.filePath(QStringLiteral("patched.txt"));
    const QString patchFile = dir.filePath(QStringLiteral("changes.diff"));
    *ok = writeFile(target, fileText(first)) && writeFile(patchFile, diff);
    if (!*ok)
        return QStringList();
    QProcess process;
    const ProcessRun run = runProcess(process, QStringLiteral("patch"),
                                      {QStringLiteral("--normal"), QStringLiteral("--batch"),
                                       QStringLiteral("--silent"), QStringLiteral("-i"), patchFile, target},
                                      60000);
    *ok = run.status == 0;
    return *ok ? fileLines(readFile(target)) : QStringList();
}

// The lines GNU diff --minimal marks changed ("<" and ">"), -1 when diff fails.
inline int minimalDiffCount(const QString& path1, const QString& path2)
{
    QProcess process;
    const ProcessRun run =
        runProcess(process, QStringLiteral("diff"), {QStringLiteral("--minimal"), path1, path2}, 120000);
    if (run.status != 0 && run.status != 1)
        return -1;
    int count = 0;
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.startsWith('<') || line.startsWith('>'))
            ++count;
    }
    return count;
}

// Successive versions of one source in the corpus: the C sources and
// headers that occur under one name with different contents, each version
// paired with the next (ordered by path); plus Debian's licence texts.
inline std::vector<std::pair<QString, QString>> corpusPairs()
{
    QMap<QString, QMap<QByteArray, QString>> versions;
    QDirIterator it(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects"),
                    {QStringLiteral("*.c"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    for (const QString& path : paths) {
        const QByteArray digest = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1);
        QMap<QByteArray, QString>& byContent = versions[QFileInfo(path).fileName()];
        if (!byContent.contains(digest))
            byContent.insert(digest, path);
    }
    std::vector<std::pair<QString, QString>> pairs;
    for (const QMap<QByteArray, QString>& byContent : versions) {
        QStringList distinct = byContent.values();
        distinct.sort();
        for (int i = 1; i < distinct.size(); ++i)
            pairs.emplace_back(distinct.at(i - 1), distinct.at(i));
    }
    const QString licences = QStringLiteral("/usr/share/common-licenses/");
    pairs.emplace_back(licences + QStringLiteral("GPL-2"), licences + QStringLiteral("GPL-3"));
    pairs.emplace_back(licences + QStringLiteral("LGPL-2.1"), licences + QStringLiteral("LGPL-3"));
    return pairs;
}

} // namespace difftest
