#pragma once

// The texts the project explorer rewrites: a CMakeLists.txt through the
// managed section (read, write, read, write: the second write equals the
// first and the bytes outside the section never change) and device-tree
// texts through the tokenizer, both readers and the overlay writer (every
// written overlay reads back to the same entries).

#include "windows/explorer/CMakeListsSection.h"
#include "windows/explorer/DeviceTree.h"

#include <QByteArray>
#include <QRegularExpression>

inline bool runCMakeListsSectionInput(const QByteArray& input)
{
    const QString begin = QStringLiteral("# BEGIN MANAGED");
    const QString end = QStringLiteral("# END MANAGED");
    CMakeListsSection section;
    section.read(input, begin, end);
    const QByteArray head = section.head.toLatin1();
    const QByteArray tail = section.tail.toLatin1();
    if (!input.startsWith(head) || !input.endsWith(tail))
        return false;
    const QByteArray first = section.write();
    if (!first.startsWith(head) || !first.endsWith(tail))
        return false;
    CMakeListsSection again;
    again.read(first, begin, end);
    return again.write() == first && again.head == section.head && again.tail == section.tail;
}

// The same entries, values compared in token form ("<9600>" reads back as
// "< 9600 >").
inline bool sameOverlayEntries(const DeviceTreeOverlay& a, const DeviceTreeOverlay& b)
{
    if (a.entries().size() != b.entries().size())
        return false;
    for (int i = 0; i < a.entries().size(); ++i) {
        const DeviceTreeOverlayEntry& x = a.entries().at(i);
        const DeviceTreeOverlayEntry& y = b.entries().at(i);
        if (x.node != y.node || x.property != y.property || x.assigned != y.assigned ||
            tokenizeDeviceTree(x.value.toLatin1()) != tokenizeDeviceTree(y.value.toLatin1()))
            return false;
    }
    return true;
}

inline bool runDeviceTreeInput(const QByteArray& input)
{
    const QStringList tokens = tokenizeDeviceTree(input);
    for (const QString& token : tokens)
        if (token.isEmpty())
            return false;
    const QList<DeviceTreeRow> rows = readDeviceTree(input);
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).parent >= i)
            return false;
    DeviceTreeOverlay overlay;
    overlay.read(input);
    DeviceTreeOverlay again;
    again.read(overlay.fileText());
    if (!sameOverlayEntries(again, overlay))
        return false;
    // Edits of properties with well-formed names keep the overlay readable.
    const auto wellFormed = [](const QString& text) {
        return !text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[{};=&\\s\"]")));
    };
    for (int i = 0; i < rows.size() && i < 64; ++i) {
        const DeviceTreeRow& row = rows.at(i);
        if (row.node || row.parent < 0 || !wellFormed(row.name))
            continue;
        QString reference = deviceTreeReference(rows, row.parent);
        const QString inner =
            reference.startsWith(QLatin1Char('{')) ? reference.mid(1, reference.size() - 2) : reference;
        if (!wellFormed(inner) && inner != QLatin1String("/"))
            continue;
        overlay.setValue(reference, row.name, editedDeviceTreeValue(row.value, row.value));
    }
    DeviceTreeOverlay edited;
    edited.read(overlay.fileText());
    return sameOverlayEntries(edited, overlay);
}
