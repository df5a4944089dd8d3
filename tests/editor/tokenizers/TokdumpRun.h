#pragma once

// Runs tokdump and the reference programs on real files.

#include "ProcessRun.h"

#include "tests/support/ZqPaths.h"
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// The program's run with the file as its standard input.
inline ProcessRun runWithInputFile(const QString& program, const QStringList& arguments, const QString& inputPath,
                                   int timeoutMs = 120000)
{
    QProcess process;
    process.setStandardInputFile(inputPath);
    return runProcess(process, program, arguments, timeoutMs);
}

inline ProcessRun runTokdump(const QStringList& arguments, const QString& inputPath)
{
    return runWithInputFile(QString::fromStdString(ZQ_TOKDUMP), arguments, inputPath);
}

inline QString corpusPath(const QString& relative)
{
    return QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/") + relative;
}

inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
