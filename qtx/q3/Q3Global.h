#pragma once

// Qt 3 enumerations and the mapping of raw Qt 4 window-flag words (with their
// Qt 3 compatibility bits) onto Qt 5.

#include <Qt>

class QWidget;

// Qt 3 background modes, by their Qt 3 values.
enum Q3BackgroundMode {
    FixedColor,
    FixedPixmap,
    NoBackground,
    PaletteForeground,
    PaletteButton,
    PaletteLight,
    PaletteMidlight,
    PaletteDark,
    PaletteMid,
    PaletteText,
    PaletteBrightText,
    PaletteBase,
    PaletteBackground,
    PaletteShadow,
    PaletteHighlight,
    PaletteHighlightedText,
    PaletteButtonText,
    PaletteLink,
    PaletteLinkVisited,
    X11ParentRelative
};

// A raw window-flag word split into what Qt 5 keeps as window flags and the
// Qt 3 bits that became attributes: 0x100000 deletes the widget on close,
// 0x800000 makes it modal. The other Qt 3 bits (0x80000 to 0x1000000) mean
// something else in Qt 5 (0x80000 ignores input, 0x200000 refuses the focus)
// and are dropped.
struct Q3WindowFlags {
    Qt::WindowFlags flags;
    bool deleteOnClose = false;
    bool modal = false;
};

Q3WindowFlags q3WindowFlags(unsigned word);

// Sets the widget's window flags, WA_DeleteOnClose and window modality from a
// raw word; a word without those bits leaves the attribute and modality alone.
void setQ3WindowFlags(QWidget* widget, unsigned word);
