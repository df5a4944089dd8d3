/*
 * Builds the command-line arguments for a list of option definitions from the values an element
 * inherits. An enumeration looks its value up among its command-line forms; other types put the
 * option's letters before each item of the expanded value.
 */
#include "GenericOptionsFile.h"
#include "StandardProjectSystem.h"
#include "project/options/EscapedList.h"

namespace {

constexpr unsigned EnumerationType = 10;

} // namespace

void StandardProjectSystem::genericOptionArguments(const PropertyClassList& definitions, ProjectElement* element,
                                                   const QString& configuration, QStringList& out)
{
    for (const PropertyClass* definition : definitions) {
        if (!definition)
            continue;
        const QString value = inheritedPropertyValue(element, definition, configuration);
        if (definition->type() == EnumerationType) {
            const GenericPropertyClass* generic = dynamic_cast<const GenericPropertyClass*>(definition);
            if (!generic)
                continue;
            for (const auto& form : generic->commandLineForms) {
                if (form.first != value)
                    continue;
                // A form such as "-mcpu;m4" becomes two arguments, and an empty form adds none.
                // Only the first form of the value is used.
                if (!form.second.isEmpty())
                    out.append(form.second.split(QLatin1Char(';')));
                break;
            }
            continue;
        }
        const QString letters = definition->specialValueText();
        if (value.isEmpty() || letters.isEmpty())
            continue;
        // With the letters "D", the items "A" and "B" give "-DA" and "-DB".
        for (const QString& item : splitEscapedList(expandMacros(element, value, configuration), false))
            out.append(QLatin1Char('-') + letters + item);
    }
}
