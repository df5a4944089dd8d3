#pragma once

// Formatting styles: the named sets of formatter settings kept in
// "$(RezovoDir)/bin/styles.xml", one child element of the root per style.

#include <QByteArray>
#include <QString>
#include <QStringList>

class EnvironmentSettings;
class PropertyValue;
class QDomElement;

// The "name" of each style element in document order, up to the first child
// that is not an element; empty when the file cannot be read.
QStringList formattingStyleNames();
QStringList formattingStyleNames(const QByteArray& styles);
// Copies the named style's values into the settings; settings the style
// leaves out return to their defaults. An unreadable file changes nothing.
void applyFormattingStyle(const QString& name);
void applyFormattingStyle(const QByteArray& styles, const QString& name, EnvironmentSettings* settings);
// Whether the setting's name starts with prefix; applies the element's
// attribute of the rest of the name (or the default) when it does.
bool applyStyleSetting(const QString& prefix, PropertyValue* setting, const QDomElement& style);
// The "-style={...}" argument of the settings' inline style.
QString inlineFormattingStyle(EnvironmentSettings* settings);
// How long the formatter may run, in milliseconds, before it is stopped and
// the buffer is left as it was.
extern int sourceFormatTimeout;
