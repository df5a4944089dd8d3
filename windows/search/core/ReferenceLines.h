#pragma once

// The widget-free half of the references window: a file's lines as the code
// index counts them (bytes up to the first zero byte, split at line feeds),
// the row text of one reference with its highlight, and the order in which
// references are replaced so that several on one line stay in step.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// The file's lines as bytes; empty when the file cannot be read, is not a
// regular file (a FIFO is never waited on, a device never read) or holds
// more than kMaxReferenceFileBytes.
constexpr qint64 kMaxReferenceFileBytes = qint64(64) << 20;
QList<QByteArray> readReferenceLines(const QString& path);

// One listed reference: the line (UTF-8) without its leading white space,
// the one-based character column of the reference in the whole line, and
// the highlight in the trimmed text.
struct ReferenceRow {
    QString text;
    int column = 0;
    int highlightStart = 0;
    int highlightLength = 0;
};

// The row of a reference at a one-based line and one-based byte column (the
// code index counts bytes); a line that is not there gives an empty text.
ReferenceRow makeReferenceRow(const QList<QByteArray>& lines, int line, int byteColumn, int nameLength);

struct ReferencePlace {
    QString path;
    int line = 0;
    int column = 0;
};

// Indices into places in the order to replace them: the given order, except
// that the places of one line go from the rightmost to the leftmost, so that
// a replacement never moves a place still to be replaced.
QVector<int> replacementOrder(const QList<ReferencePlace>& places);
