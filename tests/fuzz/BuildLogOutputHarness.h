#pragma once

// Tool output as outside input: every line of the bytes goes through the GCC
// diagnostic parser into a build log. A line that starts with byte 1 opens a
// group, byte 2 ends one, byte 3 makes the following lines standard output.
// Answers false when an entry has kind 0 or below, or when the counters of
// the top-level rows do not add up to the diagnostics the rows hold.

#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/OutputWindow.h"
#include "toolchains/GCCDiagnosticParser.h"

#include <QByteArray>
#include <QImage>
#include <QList>

// Adds the diagnostics of row and everything below it by kind (0 to 5).
inline void buildLogOutputTally(Q3ListViewItem* row, int counts[6])
{
    for (; row; row = row->nextSibling()) {
        if (auto* item = dynamic_cast<BuildLogItem*>(row)) {
            const int kind = item->bookmarkRef().kind;
            if (kind >= 0 && kind <= 5 && item->firstChild() == nullptr && item->bookmarkRef().category.size())
                ++counts[kind];
        }
        buildLogOutputTally(row->firstChild(), counts);
    }
}

inline bool runBuildLogOutput(const QByteArray& input)
{
    // Room for a few rows: painting them is the point, a larger picture only
    // costs time.
    BuildLog log(nullptr, "fuzzed-build-log");
    log.resize(240, 120);
    log.setDiagnosticParser(new GCCDiagnosticParser);
    bool fromStandardError = true;
    int lines = 0;
    for (const QByteArray& raw : input.split('\n')) {
        if (raw.startsWith('\x01')) {
            log.beginGroup(QString::fromUtf8(raw.mid(1)), 0x4000 | 0x20000, -1);
            continue;
        }
        if (raw.startsWith('\x02')) {
            log.endGroup(QString::fromUtf8(raw.mid(1)), QStringLiteral("%1 rows"));
            continue;
        }
        if (raw.startsWith('\x03'))
            fromStandardError = false;
        log.processOutput(QString::fromUtf8(raw), fromStandardError);
        ++lines;
    }
    if (lines > 0 && log.textView()->lineCount() == 0)
        return false;

    int entriesByKind[6] = {};
    for (int i = 0; i < log.entryCount(); ++i) {
        const int kind = log.entry(i).kind;
        if (kind <= 0)
            return false;
        if (kind <= 5)
            ++entriesByKind[kind];
    }
    int rowsByKind[6] = {};
    buildLogOutputTally(log.listView()->firstChild(), rowsByKind);
    for (int kind = 1; kind <= 5; ++kind)
        if (rowsByKind[kind] != entriesByKind[kind])
            return false;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int finds = 0;
    for (Q3ListViewItem* row = log.listView()->firstChild(); row; row = row->nextSibling())
        if (auto* item = dynamic_cast<BuildLogItem*>(row)) {
            errors += item->errorCount();
            warnings += item->warningCount();
            notes += item->noteCount();
            finds += item->findCount();
        }
    if (errors != entriesByKind[4] + entriesByKind[5] || warnings != entriesByKind[3] || notes != entriesByKind[2] ||
        finds != entriesByKind[1])
        return false;

    for (int i = 0; i < 3; ++i)
        log.locateNext();
    log.locatePrevious();
    log.copyAll();
    QImage image(log.size(), QImage::Format_ARGB32);
    log.render(&image);
    return true;
}
