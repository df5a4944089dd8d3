#pragma once

// The tool options of one IAR Embedded Workbench build configuration and
// their translation into project properties.

#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectElement;

// The IAR core names by the value of "Variant" and "CoreVariant".
extern const char* const iarCoreNames[60];
// The printf and scanf library variants by "Output variant" and "Input variant".
extern const char* const iarPrintfVariants[9];
extern const char* const iarScanfVariants[7];

// The core name for a "Variant" value: "None" outside the table.
QString iarCoreName(int index);

// The non-empty "state" texts of the first "option" of that name among the
// children of a "data" element.
QStringList iarOptionStates(const QDomElement& data, const QString& optionName);

// What one "configuration" element of a project file says.
struct IarConfigurationOptions {
    QString device;
    QString core;
    QString fpu;
    QString outputType = QStringLiteral("Executable");
    QString preBuild;
    QString postBuild;
    QString debug;
    // The collected states by option name, over every settings element of the tool.
    QMap<QString, QStringList> states;

    QStringList list(const QString& optionName) const { return states.value(optionName); }
    bool has(const QString& optionName) const { return !states.value(optionName).isEmpty(); }
    // The first state, or an empty text.
    QString first(const QString& optionName) const
    {
        const QStringList values = states.value(optionName);
        return values.isEmpty() ? QString() : values.first();
    }
};

IarConfigurationOptions collectIarOptions(const QDomElement& configuration);

// Writes the options as properties of the project for configuration cfg.
void applyIarOptions(const IarConfigurationOptions& options, ProjectElement* solution, ProjectElement* project,
                     const QString& cfg);
