#pragma once

// Helpers of the package tests: files, the oracle programs, the macro table
// with a packages directory, and archives built in memory.

#include "ProcessRun.h"

#include "base/HException.h"
#include "packages/core/PackageArchive.h"
#include "project/macros/MacroTable.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <sys/stat.h>
#include <utime.h>

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void setFileTime(const QString& path, qint64 seconds)
{
    const utimbuf times{time_t(seconds), time_t(seconds)};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// A program run with its standard input given; two minutes at most.
inline ProcessRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The oracles' decoding of a compressed stream: Python's zlib module, and bzip2.
inline QByteArray pythonInflate(const QByteArray& stream)
{
    const ProcessRun run = runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))")},
        stream);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.out;
}

inline QByteArray bzip2Decode(const QByteArray& stream)
{
    const ProcessRun run = runProgram(QStringLiteral("bzip2"), {QStringLiteral("-dc")}, stream);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.out;
}

// The archive's contents as the oracles decode them.
inline QByteArray oracleContents(const QByteArray& archive)
{
    if (archive.startsWith("\x7a\xf4\x31\xb2"))
        return pythonInflate(archive.mid(12));
    if (archive.size() >= 8 && (quint8(archive.at(5)) >> 4) == 1)
        return bzip2Decode(archive.mid(8));
    return pythonInflate(archive.mid(8));
}

inline quint32 u32At(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

inline quint16 u16At(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// One member record as the format tables lay it out.
struct OracleMember {
    QString name;
    quint32 offset;
    quint32 size;
    quint32 mode; // version 2; version 1 gives 0444 or 0666 from the read-only flag
    quint32 time;
};

// Parses decompressed contents by the layout tables; empty on a mismatch.
inline std::vector<OracleMember> parseContents(const QByteArray& contents, int version)
{
    std::vector<OracleMember> members;
    if (version == 1) {
        if (contents.size() < 8 || u32At(contents, 0) != 0x4152C3C8)
            return members;
        const quint32 count = u32At(contents, 4);
        for (quint32 i = 0; i < count; ++i) {
            const int at = 8 + int(i) * 1040;
            const QByteArray field = contents.mid(at, 1024);
            const int nul = field.indexOf('\0');
            members.push_back({QString::fromLatin1(field.left(nul < 0 ? 1024 : nul)), u32At(contents, at + 1024),
                               u32At(contents, at + 1028), contents.at(at + 1032) ? 0444u : 0666u,
                               u32At(contents, at + 1036)});
        }
        return members;
    }
    const quint32 count = u32At(contents, 0);
    int at = 20;
    for (quint32 i = 0; i < count; ++i) {
        const int length = u16At(contents, at);
        members.push_back({QString::fromLatin1(contents.mid(at + 18, length)), u32At(contents, at + 2),
                           u32At(contents, at + 6), u32At(contents, at + 10), u32At(contents, at + 14)});
        at += 18 + length;
    }
    return members;
}

// The system macro table, made when missing, with $(PackagesDir) set.
inline void setPackagesDirectory(const QString& directory)
{
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), directory, QString());
}

inline QString pkgarchiveProgram()
{
    return QString::fromStdString(ZQ_PKGARCHIVE);
}

// The message of the HException body throws; "no exception" when it returns.
template <typename Body> std::string thrownMessage(Body body)
{
    try {
        body();
    } catch (const HException& error) {
        return error.message;
    }
    return "no exception";
}

// A real tree of over a thousand files: the toolkit's installed headers.
inline QString realHeaderTree()
{
    for (const char* candidate :
         {"/usr/include/x86_64-linux-gnu/qt5", "/usr/include/aarch64-linux-gnu/qt5", "/usr/include/qt5"}) {
        if (QFileInfo(QString::fromLatin1(candidate) + QStringLiteral("/QtCore")).isDir())
            return QString::fromLatin1(candidate);
    }
    return QString();
}

inline QDomDocument documentOf(const QString& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    return document;
}
