#pragma once

// The code and data sizes an explorer row shows for its object files, with
// their baseline, their column texts and colours.

#include <QColor>
#include <QString>

struct ItemSizes {
    enum State { NotComputed = 0, NoResult = 1, Known = 2 };
    unsigned code = 0;
    unsigned data = 0;
    unsigned readOnlyData = 0;
    int state = NotComputed;

    // Read-only data counts as code when readOnlyAsCode, else as data.
    unsigned codeSize(bool readOnlyAsCode) const { return readOnlyAsCode ? code + readOnlyData : code; }
    unsigned dataSize(bool readOnlyAsCode) const { return readOnlyAsCode ? data : data + readOnlyData; }
    // Column 1 is code, column 2 data.
    unsigned columnSize(int column, bool readOnlyAsCode) const
    {
        return column == 1 ? codeSize(readOnlyAsCode) : dataSize(readOnlyAsCode);
    }
};

// How the size columns are shown.
struct SizeDisplay {
    bool readOnlyAsCode = false;
    // 0 plain grouped numbers, else byte sizes with the unit style.
    int format = 0;
    int unitStyle = 0;
};

// The sizes of an ELF object file: executable sections; writable allocated
// sections plus common symbols; the other allocated sections. State NoResult
// for a missing, unreadable or malformed file.
ItemSizes readObjectSizes(const QString& path);

// " %1%2 " (" [%1%2] " for folders) against the baseline when both are
// known, the plain size otherwise; "   " for nothing.
QString sizeText(const ItemSizes& current, const ItemSizes& baseline, int column, bool folder,
                 const SizeDisplay& display);
// Orange when grown against the baseline, green when shrunk, else blue.
QColor sizeColour(const ItemSizes& current, const ItemSizes& baseline, int column, bool readOnlyAsCode);
