#pragma once

// OpenNameMatch: how the project open dialog narrows a location's entries by
// the typed name: the pattern's name and extension parts, which entries are
// listed and which row is selected first.

#include <QString>
#include <QStringList>

struct OpenNamePattern {
    QString name;
    QString extension;
};

// Simplified, lower-cased, everything up to the first "/" or "\" dropped;
// the name part ends at the first ".", the extension part at the second.
OpenNamePattern parseOpenPattern(const QString& searchText);

// An entry is listed when its lower-cased text holds the name part and,
// when an extension was typed, its suffix starts with that extension.
bool openEntryListed(const OpenNamePattern& pattern, const QString& entryText);

// The first row whose lower-cased text starts with the name part, else the
// first row; -1 without rows.
int preferredOpenRow(const QStringList& rowTexts, const QString& namePart);
