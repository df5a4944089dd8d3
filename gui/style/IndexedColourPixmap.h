#pragma once

// The 16 x 16 swatch of a flag colour number, as bookmark rows, palettes,
// editor margins and project items show it.

class QPixmap;

// Colour n (0 to 63) drawn with all four edges and corner radius 5, built on
// first use and kept for the life of the process; a null pixmap for numbers
// outside the table.
const QPixmap* indexedColourPixmap(int n);
