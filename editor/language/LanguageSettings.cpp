// The language groups and their settings, the editor's choice of language
// support by file kind, its hand overrides and the identity operations the
// debugger side uses.
#include "LanguageSettings.h"

#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/options/PropertyClass.h"

#include <QRegExp>

LanguageSettings* languageSettingsTable[LanguageGroupCount] = {};

LanguageSettings* makeLanguageSettings(int group)
{
    if (group < 0 || group >= LanguageGroupCount)
        return nullptr;
    EnvironmentSettings* settings = environmentSettings();
    auto* record = new LanguageSettings;
    if (settings) {
        record->tabSize = settings->indentTabSize[group];
        record->indentSize = settings->indentSize[group];
        record->useTabs = settings->indentUseTabs[group];
        record->indentMode = settings->indentIndentMode[group];
        record->openBrace = settings->indentOpenBrace[group];
        record->closeBrace = settings->indentCloseBrace[group];
        record->contextLines = settings->indentContextLines[group];
        record->keywords = settings->indentKeywords[group];
        record->columnGuides = settings->indentColumnGuides[group];
    }
    delete languageSettingsTable[group];
    languageSettingsTable[group] = record;
    return record;
}

void buildLanguageSettingsTable()
{
    const bool haveStore = environmentSettings() != nullptr;
    for (int group = 0; group < LanguageGroupCount; ++group) {
        if (haveStore)
            makeLanguageSettings(group);
        else {
            delete languageSettingsTable[group];
            languageSettingsTable[group] = nullptr;
        }
    }
}

int languageGroupForSuffix(const QString& suffix)
{
    static const QStringList cSuffixes = {"c", "h", "cpp", "hpp", "cxx", "hxx", "cc", "hh"};
    static const QStringList assemblySuffixes = {"s", "asm", "inc"};
    if (suffix == QLatin1String("java"))
        return JavaLanguage;
    if (cSuffixes.contains(suffix))
        return CLanguage;
    if (assemblySuffixes.contains(suffix))
        return AssemblyLanguage;
    return DefaultLanguage;
}

QList<int> columnGuidesFromText(const QString& text)
{
    QList<int> guides;
    const QStringList parts = text.split(QRegExp(QStringLiteral("[,;:]")), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        guides.append(part.trimmed().toInt());
    return guides;
}

namespace {

// Whether the record holds exactly the store's nine values of the group.
bool recordOfStore(const LanguageSettings* record, const EnvironmentSettings* settings, int group)
{
    return record && record->tabSize == settings->indentTabSize[group] &&
           record->indentSize == settings->indentSize[group] && record->useTabs == settings->indentUseTabs[group] &&
           record->indentMode == settings->indentIndentMode[group] &&
           record->openBrace == settings->indentOpenBrace[group] &&
           record->closeBrace == settings->indentCloseBrace[group] &&
           record->contextLines == settings->indentContextLines[group] &&
           record->keywords == settings->indentKeywords[group] &&
           record->columnGuides == settings->indentColumnGuides[group];
}

} // namespace

void CodeEdit::applyLanguageSettings()
{
    const QString suffix = documentPath.extension(false).toLower();
    isAssemblyFile = false;
    const int group = languageGroupForSuffix(suffix);
    isAssemblyFile = group == AssemblyLanguage;
    // Without a store the members keep their values. A table of an earlier
    // store (a restart, a test's) is built again for this one.
    EnvironmentSettings* settings = environmentSettings();
    if (!settings) {
        languageSettings = nullptr;
        return;
    }
    if (!recordOfStore(languageSettingsTable[group], settings, group))
        buildLanguageSettingsTable();
    languageSettings = languageSettingsTable[group];
    if (!languageSettings)
        return;
    const LanguageSettings& s = *languageSettings;
    if (s.tabSize)
        options.tabSize = std::max(1, s.tabSize->intValue());
    if (s.indentSize)
        options.indentSize = std::max(1, s.indentSize->intValue());
    if (s.useTabs)
        options.useTabs = s.useTabs->intValue() != 0;
    if (s.indentMode)
        options.indentMode = s.indentMode->intValue();
    if (s.openBrace)
        options.indentOpenBrace = s.openBrace->boolValue();
    if (s.closeBrace)
        options.indentCloseBrace = s.closeBrace->boolValue();
    if (s.contextLines)
        options.contextLines = s.contextLines->intValue();
    if (s.keywords)
        options.extraKeywords = s.keywords->valueOrDefault(false);
    if (s.columnGuides) {
        const QList<int> guides = columnGuidesFromText(s.columnGuides->value());
        if (guides != options.columnGuides) {
            options.columnGuides = guides;
            requestRepaint();
        }
    }
    // The tokenizer is shared by every editor of its kind.
    if (parser && parser->secondaryKeywords != options.extraKeywords) {
        parser->secondaryKeywords = options.extraKeywords;
        document.setParser(parser);
        requestRepaint();
    }
}

void CodeEdit::setSyntaxHighlight(int index)
{
    if (index == 0x9999) {
        setParser(nullptr);
        return;
    }
    const QStringList descriptions = codeEditParserDescriptions();
    if (index < 0 || index >= descriptions.size())
        return;
    setParser(codeEditParserForDescription(descriptions.at(index)));
}

void CodeEdit::setFormatterStyle(int index)
{
    EnvironmentSettings* settings = environmentSettings();
    if (!settings || !settings->textEditorFormattingStyle)
        return;
    const QStringList choices = settings->textEditorFormattingStyle->propertyClass()->choices();
    if (index < 0 || index >= choices.size())
        return;
    settings->textEditorFormattingStyle->setValue(choices.at(index));
}

void CodeEdit::setLineNumberingMode(int mode)
{
    lineNumberingMode = mode;
    requestRepaint();
    if (EnvironmentSettings* settings = environmentSettings())
        settings->textEditorLineNumberMode->setValue(mode);
}

QList<CodeTemplate> CodeEdit::codeTemplates()
{
    return currentGUIBuilder ? currentGUIBuilder->codeTemplates() : QList<CodeTemplate>();
}
