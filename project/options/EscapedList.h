#pragma once

// List texts: items joined by ";", with "\;" and "\\" standing for a
// semicolon and a backslash inside an item.

#include <QString>
#include <QStringList>

QString escapeListItem(const QString& item);
QString joinEscapedList(const QStringList& items);
QStringList splitEscapedList(const QString& text, bool keepEmpty);
