#pragma once

// The text-pane benchmarks' anchor: the same lines appended to a shown,
// read-only QPlainTextEdit.

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStringList>

#include <chrono>

// Seconds taken to append count lines, cycling through lines; maxBlocks 0
// keeps every line.
inline double appendToPlainTextEdit(const QStringList& lines, int count, int maxBlocks = 0)
{
    QPlainTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setReadOnly(true);
    if (maxBlocks > 0)
        edit.setMaximumBlockCount(maxBlocks);
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        edit.appendPlainText(lines.at(i % lines.size()));
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
