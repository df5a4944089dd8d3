#pragma once

// The stack arithmetic of the call stack: frame sizes and cumulative stack
// use from the frames' stack pointers, and the texts of the two columns.

#include <QString>
#include <QVector>

struct CallStackUsage {
    // Per frame, 0 the innermost: the frame's size and the stack used from
    // it to the outermost frame, both in bytes; the outermost frame has 0.
    QVector<int> frameSizes;
    QVector<int> stackUsed;

    static CallStackUsage fromStackPointers(const QVector<quint32>& stackPointers);
    // "1,234 bytes " or, in words of wordSize bytes, "16 words " (the
    // trailing blank is part of the text).
    static QString text(int bytes, bool inBytes, int wordSize);
};
