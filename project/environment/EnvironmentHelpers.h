#pragma once

// Small free helpers shared by windows, tools and project systems: number and
// tab formatting, the root user directory override, installation and release
// dates, and ";"-lists that respect quotes.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Decimal with "," between groups of three digits; no sign, no locale.
QString formatUnsignedGrouped(quint64 value);
// Each tab becomes the blanks up to the next multiple of the tab width,
// counted from the start of its line.
QString expandTabs(const QString& text, int tabWidth);
// Replaces the root user directory that the environment settings report; an
// empty text lets it be computed again.
void setRootUserDirectory(const QString& path);
// Whether the normalised path text begins with the normalised installation
// directory text; false while the installation directory is unknown.
bool isInsideRezovoDir(const QString& path);
// The earliest creation time of the installation's main folders; computed once.
QDateTime installationTime();
// The product's release date at the start of its day; computed once.
QDateTime releaseDateTime();
// Pieces between the ";" that are neither quoted nor escaped; quotes and
// backslashes stay in the pieces.
QStringList splitUnquoted(const QString& text);
QString joinWithSemicolons(const QStringList& items);
