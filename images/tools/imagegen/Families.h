#pragma once

#include <QString>

// The SVG document of one own drawing, described by the family name and
// its key=value parameters ("ball colour=green symbol=check"); width and
// height are the picture's size. Empty, with *error set, for an unknown
// family.
QString familySvg(const QString& drawing, int width, int height, QString* error);
