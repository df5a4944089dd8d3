#pragma once

// Shortening a text with "..." to a pixel width, as status bars, link buttons,
// list cells and page headers show long texts.

#include <QString>

class QFontMetrics;

// The text unchanged when it fits width; else a prefix followed by "..." that
// fits, cut down to two characters at least; empty for a width below 1.
QString elideText(const QString& text, const QFontMetrics& metrics, int width);
