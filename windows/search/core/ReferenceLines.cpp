/*
 * Turns a file's bytes into lines, one reference into a row with its highlight, and a list of
 * places into a replacement order. makeReferenceRow takes the lines readReferenceLines returns,
 * and converts a byte column to a character column before leading blanks come off.
 * replacementOrder works on the places alone and reads no file.
 */
#include "ReferenceLines.h"

#include "qtx/FileHelpers.h"

#include <QHash>
#include <QPair>

#include <algorithm>

QList<QByteArray> readReferenceLines(const QString& path)
{
    QByteArray bytes;
    if (!readRegularFile(path, kMaxReferenceFileBytes, true, bytes))
        return {};
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // An empty file still gives one empty line; only a failed read gives an empty list.
    return bytes.split('\n');
}

ReferenceRow makeReferenceRow(const QList<QByteArray>& lines, int line, int byteColumn, int nameLength)
{
    ReferenceRow row;
    QByteArray bytes = line >= 1 && line <= lines.size() ? lines.at(line - 1) : QByteArray();
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    const QString whole = QString::fromUtf8(bytes);
    // Bytes before the reference, as characters; columns past the end count
    // one character a byte.
    const int before = std::max(0, byteColumn - 1);
    const int inLine = std::min(before, int(bytes.size()));
    row.column = QString::fromUtf8(bytes.left(inLine)).size() + (before - inLine) + 1;

    int blanks = 0;
    while (blanks < whole.size() && whole.at(blanks).isSpace())
        ++blanks;
    row.text = whole.mid(blanks);
    // With column 2, four blanks and a name of 5, the start is -3, so the highlight becomes 0 with
    // length 2.
    row.highlightStart = row.column - 1 - blanks;
    row.highlightLength = nameLength;
    if (row.highlightStart < 0) {
        row.highlightLength = std::max(0, row.highlightLength + row.highlightStart);
        row.highlightStart = 0;
    }
    return row;
}

QVector<int> replacementOrder(const QList<ReferencePlace>& places)
{
    // Each line is ordered where its first place stands.
    QHash<QPair<QString, int>, int> firstOfLine;
    QVector<int> group(places.size());
    for (int i = 0; i < places.size(); ++i) {
        const QPair<QString, int> key(places.at(i).path, places.at(i).line);
        group[i] = firstOfLine.value(key, i);
        firstOfLine.insert(key, group[i]);
    }
    QVector<int> order(places.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (group[a] != group[b])
            return group[a] < group[b];
        return places.at(a).column > places.at(b).column;
    });
    return order;
}
