#pragma once

// The four language groups of the editor and the process-wide table of their
// nine indentation, keyword and guide settings each.

#include <QList>
#include <QString>

class PropertyValue;

struct LanguageSettings {
    PropertyValue* tabSize = nullptr;
    PropertyValue* indentSize = nullptr;
    PropertyValue* useTabs = nullptr;
    PropertyValue* indentMode = nullptr;
    PropertyValue* openBrace = nullptr;
    PropertyValue* closeBrace = nullptr;
    PropertyValue* contextLines = nullptr;
    PropertyValue* keywords = nullptr;
    PropertyValue* columnGuides = nullptr;
};

enum LanguageGroup {
    DefaultLanguage = 0,
    JavaLanguage = 1,
    CLanguage = 2,
    AssemblyLanguage = 3,
    LanguageGroupCount = 4
};

// Indexed by group; null until built from the environment settings store.
extern LanguageSettings* languageSettingsTable[LanguageGroupCount];
// Fills the table from the current store; a new store rebuilds it.
void buildLanguageSettingsTable();
LanguageSettings* makeLanguageSettings(int group);
// The group of a lower-cased file suffix.
int languageGroupForSuffix(const QString& suffix);
// "80, 120;;132:" gives 80, 120, 132; a part that is no number gives 0.
QList<int> columnGuidesFromText(const QString& text);
