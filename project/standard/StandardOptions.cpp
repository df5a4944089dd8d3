#include "StandardOptions.h"

#include "StandardOptionsTable.h"
#include "base/BuildIdentity.h"
#include "project/model/ProjectSystem.h"

namespace {

QString latin1Text(const char* value)
{
    return value ? QString::fromLatin1(value) : QString();
}

// What the schema adds to its rows: the choices and defaults that depend on
// the caller and on the C++ switch.
struct SchemaContext {
    QStringList loadFileTypes;
    QString genericOptionsFile;
    bool cppSupport;
};

PropertyClass* makeDefinition(const StandardOptionRow& row, const QString& key, QString title, int order,
                              const SchemaContext& context)
{
    const QString page = QLatin1String(row.page);
    const QString group = QLatin1String(row.group);
    QString description = QLatin1String(row.description);
    if ((row.flags & CppSupportTexts) && !context.cppSupport) {
        title.remove(QStringLiteral("/C++"));
        description.remove(QStringLiteral("/C++"));
    }

    QString defaultValue = latin1Text(row.defaultValue);
    if (row.defaultSource)
        defaultValue = latin1Text(row.defaultSource());
    else if (row.flags & GenericOptionsDefault)
        defaultValue = context.genericOptionsFile;

    QStringList choices;
    for (const char* choice : row.choices)
        choices.append(QLatin1String(choice));
    if (row.flags & LoadFileTypes) {
        choices = QStringList(QStringLiteral("Detect")) + context.loadFileTypes;
        description += choices.join(QStringLiteral(", ")) + QStringLiteral("</b>.");
    }

    PropertyClass* definition;
    if (row.type == PropertyClass::Boolean && !(row.flags & PlainForm))
        definition =
            new PropertyClass(key, page, group, title, description, defaultValue == QLatin1String("Yes"), order);
    else if (row.type == PropertyClass::Enumeration)
        definition = new PropertyClass(key, row.type, choices, page, group, title, description, defaultValue, order);
    else if (row.type == PropertyClass::IntegerRange)
        definition = new PropertyClass(key, row.type, row.minimum, row.maximum, page, group, title, description,
                                       defaultValue.toInt(), order);
    else
        definition = new PropertyClass(key, row.type, page, group, title, description, defaultValue, order);
    if (row.specialValue)
        definition->setSpecialValueText(QLatin1String(row.specialValue));
    return definition;
}

} // namespace

StandardOptions::~StandardOptions()
{
    qDeleteAll(schemaClasses);
}

void StandardOptions::addStageOption(const PropertyClass* definition, int kind)
{
    if (definition && kind >= 0 && kind < StageCount)
        stageOptionSets[kind].insert(definition);
}

void StandardOptions::defineStandardOptions(ProjectSystem* system, const QStringList& loadFileTypes,
                                            const QString& genericOptionsFile)
{
    for (const PropertyClass* shared :
         {system->builtin.build_toolchain_directory, system->builtin.build_quietly,
          system->builtin.build_debug_information, system->builtin.build_treat_warnings_as_errors,
          system->builtin.build_suppress_warnings}) {
        for (int kind : {2, 3, 4, 7})
            addStageOption(shared, kind);
    }
    for (const PropertyClass* staging : {system->builtin.stage_output_filepath, system->builtin.stage_command,
                                         system->builtin.stage_command_wd, system->builtin.stage_set_readonly})
        addStageOption(staging, 9);
    for (const PropertyClass* combining : {system->builtin.combine_output_filepath, system->builtin.combine_command,
                                           system->builtin.combine_command_wd, system->builtin.combine_set_readonly})
        addStageOption(combining, 10);

    const SchemaContext context{loadFileTypes, genericOptionsFile, cppSupportEnabled()};
    for (const StandardOptionTable& table : standardOptionTables()) {
        for (const StandardOptionRow& row : table) {
            const int count = row.family ? FamilySize : 1;
            for (int index = 0; index < count; ++index) {
                QString key = QLatin1String(row.key);
                QString title = QLatin1String(row.title);
                if (row.family) {
                    if (index > 0)
                        key += QString::number(index);
                    title += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
                }
                PropertyClass* definition = makeDefinition(row, key, title, row.order + 4 * index, context);
                schemaClasses.append(definition);
                if (row.family)
                    (this->*row.family)[index] = definition;
                else
                    this->*row.member = definition;
                system->addPropertyClass(definition);
                for (int kind = 0; kind < StageCount; ++kind) {
                    if (row.stages & (1u << kind))
                        addStageOption(definition, kind);
                }
            }
        }
    }

    defineStepMacros(system->buildMacroClasses);
}

std::vector<StandardOptionTable> standardOptionTables()
{
    return {compileOptionRows(), linkerOptionRows(), buildStepOptionRows(), generalOptionRows(), debugOptionRows()};
}

QStringList standardFileKindNames()
{
    return {QStringLiteral("C"),
            QStringLiteral("C++"),
            QStringLiteral("Assembly"),
            QStringLiteral("Section Placement"),
            QStringLiteral("Memory Map"),
            QStringLiteral("Register Definitions"),
            QStringLiteral("Threads Script"),
            QStringLiteral("Target Script"),
            QStringLiteral("Reset Script"),
            QStringLiteral("Linker Script"),
            QStringLiteral("Executable"),
            QStringLiteral("Library"),
            QStringLiteral("Object file")};
}

QStringList standardProjectTypeNames()
{
    return {QStringLiteral("Executable"),
            QStringLiteral("Library"),
            QStringLiteral("Object file"),
            QStringLiteral("Staging"),
            QStringLiteral("Combining"),
            QStringLiteral("Externally Built Executable"),
            QStringLiteral("Externally Built Library"),
            QStringLiteral("Externally Built Object file")};
}
