/*
 * Turns a project's generic options file into option definitions and changed defaults.
 * loadGenericOptions acts when the expanded file name differs from the loaded one: it first undoes
 * the former file through resetGenericOptions, then reads the entries. An entry with a "tool"
 * attribute becomes a definition in the lists of its tools, while any other entry changes the
 * default of an existing option. Migration then moves words from the additional options to the
 * definitions that stand for them, once for each load and only when a caller asks for it.
 */
#include "GenericOptionsFile.h"

#include "StandardProjectSystem.h"

#include "base/XMLDocument.h"

#include <QFile>

namespace {

QString optionAttributeText(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

bool isBlankText(const XMLNode* node)
{
    const XMLData* data = dynamic_cast<const XMLData*>(node);
    // Any node that is not character data counts as not blank, while a data node with null or
    // empty text counts as blank.
    if (!data)
        return false;
    for (const char* c = data->text(); c && *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

// Element children up to the first node that is neither an element nor the
// white space between elements (a comment ends the walk).
QList<const XMLElement*> leadingElements(const XMLNode* parent)
{
    QList<const XMLElement*> children;
    for (const XMLNode* node = parent->firstChild(); node; node = node->nextSibling()) {
        if (isBlankText(node))
            continue;
        const XMLElement* element = dynamic_cast<const XMLElement*>(node);
        if (!element)
            break;
        children.append(element);
    }
    return children;
}

// "-" and the text inside the first parentheses of the choice, or empty.
QString enumerationOptionText(const QString& choice)
{
    // For example, "Level 2 (O2)" gives "-O2", and "None" gives an empty text, which stands for no
    // argument.
    const int open = choice.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const int close = choice.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return QString();
    return QLatin1Char('-') + choice.mid(open + 1, close - open - 1);
}

} // namespace

GenericPropertyClass::GenericPropertyClass(const XMLElement* entry) : PropertyClass(entry)
{
    if (entry->hasAttribute("enumeration")) {
        // The base version is called by name because the override reads commandLineForms, which is
        // still empty at this point.
        for (const QString& choice : PropertyClass::choices())
            commandLineForms.append(qMakePair(choice, enumerationOptionText(choice)));
    }
    if (entry->hasAttribute("values")) {
        QString prefix;
        // "option" makes the value an argument of its own, "option2" joins the two. With the value
        // "m4", option "-mcpu" gives "-mcpu;m4", and option2 "-mcpu=" gives "-mcpu=m4". If both
        // attributes are present, "option" wins.
        if (entry->hasAttribute("option"))
            prefix = optionAttributeText(entry, "option") + QLatin1Char(';');
        else if (entry->hasAttribute("option2"))
            prefix = optionAttributeText(entry, "option2");
        for (const QString& value : optionAttributeText(entry, "values").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString choice = value.simplified();
            commandLineForms.append(qMakePair(choice, prefix + choice));
        }
    }
    for (const XMLElement* child : leadingElements(entry)) {
        if (child->hasAttribute("value") && child->hasAttribute("option"))
            commandLineForms.append(
                qMakePair(optionAttributeText(child, "value"), optionAttributeText(child, "option")));
    }
}

QStringList GenericPropertyClass::choices() const
{
    QStringList values;
    for (const auto& form : commandLineForms)
        values.append(form.first);
    return values;
}

void StandardProjectSystem::loadGenericOptions(ProjectElement* element, const QString& configuration, bool migrate)
{
    ProjectElement* project = enclosingProject(element);
    if (!project)
        return;
    const QString name = expandedValue(project, build_generic_options_file_name, configuration);
    if (name == loadedGenericOptionsFile) {
        // The file is not read again for the same name, but a migration that an earlier call left
        // out is made up for here.
        if (migrate && genericOptionsMigrationPending)
            migrateGenericOptions(element, project, configuration);
        return;
    }
    // This must come before the new entries are read, since it empties the tool lists and puts
    // changed defaults back; otherwise the definitions of two files would mix.
    resetGenericOptions();

    if (!name.isEmpty()) {
        QXMLDocument document(1);
        if (document.load(QFile::encodeName(name).constData()) && document.root()) {
            for (const XMLElement* entry : leadingElements(document.root())) {
                if (entry->hasAttribute("tool"))
                    addGenericToolOption(entry);
                else
                    overrideOptionDefault(entry);
            }
        }
    }
    // The name is recorded even if the file could not be read, so later calls with the same name
    // do not try to load it each time.
    loadedGenericOptionsFile = name;
    genericOptionsMigrationPending = true;
    if (migrate)
        migrateGenericOptions(element, project, configuration);
}

// Creates one definition and shares it among all the tools it names. The page is a single field,
// so the last matching tool sets it: "assembler;linker" ends up on the "Linker" page while the
// definition is in both lists.
void StandardProjectSystem::addGenericToolOption(const XMLElement* entry)
{
    GenericPropertyClass* definition = new GenericPropertyClass(entry);
    const QStringList tools = optionAttributeText(entry, "tool").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (tools.contains(QLatin1String("assembler"))) {
        definition->setPage(QStringLiteral("Assembler"));
        assemblerToolOptions.append(definition);
        addStageOption(definition, BuildKind::Assemble);
    }
    if (tools.contains(QLatin1String("compiler"))) {
        definition->setPage(QStringLiteral("C/C++"));
        compilerToolOptions.append(definition);
        addStageOption(definition, BuildKind::CompileC);
        addStageOption(definition, BuildKind::CompileCpp);
    }
    if (tools.contains(QLatin1String("linker"))) {
        definition->setPage(QStringLiteral("Linker"));
        linkerToolOptions.append(definition);
        addStageOption(definition, BuildKind::Link);
    }
    // A definition that no tool list took is kept with the retired ones so
    // that it is freed with the project system.
    if (!assemblerToolOptions.contains(definition) && !compilerToolOptions.contains(definition) &&
        !linkerToolOptions.contains(definition))
        retiredToolOptions.append(definition);
    addPropertyClass(definition);
}

void StandardProjectSystem::overrideOptionDefault(const XMLElement* entry)
{
    PropertyClass* option = findPropertyClass(optionAttributeText(entry, "name"));
    if (!option || !entry->hasAttribute("default"))
        return;
    // The former default has to be recorded before the next line overwrites it. An entry without a
    // "default" attribute, or one that names an unknown option, has no effect.
    defaultOverrides.append(qMakePair(option, option->defaultValue()));
    option->setDefaultValue(optionAttributeText(entry, "default"));
}

void StandardProjectSystem::migrateGenericOptions(ProjectElement* element, ProjectElement* project,
                                                  const QString& configuration)
{
    // Cleared before the work starts, so that later calls for the same file do not migrate again.
    genericOptionsMigrationPending = false;
    struct Tool {
        const PropertyClassList& definitions;
        PropertyClass* additional;
        PropertyClass* backup;
    };
    const Tool tools[] = {
        {assemblerToolOptions, asm_additional_options, asm_additional_options_backup},
        {compilerToolOptions, c_additional_options, c_additional_options_backup},
        {linkerToolOptions, linker_additional_options, link_additional_options_backup},
    };
    for (const Tool& tool : tools) {
        // Read before the loop, because moving words rewrites or removes the additional options.
        // The text is stored as a backup only if some definition took a word.
        const QString backup = ownPropertyValue(element, tool.additional, configuration);
        bool moved = false;
        for (const PropertyClass* definition : tool.definitions) {
            if (migrateAdditionalOption(project, configuration, definition, tool.additional))
                moved = true;
        }
        if (moved)
            setPropertyValue(element, tool.backup, configuration, backup);
    }
}

void StandardProjectSystem::resetGenericOptions()
{
    loadedGenericOptionsFile = QString();
    genericOptionsMigrationPending = false;
    for (PropertyClassList* list : {&assemblerToolOptions, &compilerToolOptions, &linkerToolOptions}) {
        for (PropertyClass* definition : *list) {
            // Another definition may have taken over the name since; its entry must stay.
            if (propertyClassesByName.value(definition->name()) == definition)
                propertyClassesByName.remove(definition->name());
            // Definitions are retired instead of deleted, so pointers to them stay valid. One that
            // serves several tools is met once in each list, and the check keeps it from being
            // retired twice.
            if (!retiredToolOptions.contains(definition))
                retiredToolOptions.append(definition);
        }
        list->clear();
    }
    for (const auto& entry : defaultOverrides)
        entry.first->setDefaultValue(entry.second);
    defaultOverrides.clear();
}

// Moves at most one match from the additional options to the generic option and tells whether it
// did. Both properties are read and written on the same element and configuration, and only the
// element's own value is searched, not an inherited one.
bool StandardProjectSystem::migrateAdditionalOption(ProjectElement* element, const QString& configuration,
                                                    const PropertyClass* generic, const PropertyClass* additional)
{
    const GenericPropertyClass* forms = dynamic_cast<const GenericPropertyClass*>(generic);
    if (!forms || !additional)
        return false;
    QStringList words =
        ownPropertyValue(element, additional, configuration).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The first form with the same text wins. Words are never empty here, so a choice with an
    // empty form cannot match, and an empty choice counts as no match.
    auto choiceFor = [forms](const QString& text) {
        for (const auto& form : forms->commandLineForms) {
            if (form.second == text)
                return form.first;
        }
        return QString();
    };
    auto store = [&](int first, int count, const QString& choice) {
        setPropertyValue(element, generic, configuration, choice);
        // After each removal the next word moves down to the same index. From "-g;-mcpu;m4;-O2", a
        // match at 1 with a count of 2 leaves "-g;-O2".
        for (int i = 0; i < count; ++i)
            words.removeAt(first);
        // When no word is left the property is removed, so the element has no empty value of its
        // own.
        if (words.isEmpty())
            removePropertyValue(element, additional, configuration);
        else
            setPropertyValue(element, additional, configuration, words.join(QLatin1Char(';')));
        return true;
    };
    // Single words are tried over the whole list before any pair, so a one-word form wins even if
    // a two-word form stands earlier.
    for (int i = 0; i < words.size(); ++i) {
        const QString choice = choiceFor(words.at(i));
        if (!choice.isEmpty())
            return store(i, 1, choice);
    }
    // Forms such as "-mcpu;m4" were split into two words above, so neighbours are joined again for
    // the comparison.
    for (int i = 0; i + 1 < words.size(); ++i) {
        const QString choice = choiceFor(words.at(i) + QLatin1Char(';') + words.at(i + 1));
        if (!choice.isEmpty())
            return store(i, 2, choice);
    }
    return false;
}
