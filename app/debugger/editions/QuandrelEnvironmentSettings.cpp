#include "QuandrelEnvironmentSettings.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

void QuandrelEnvironmentSettings::defineSettings()
{
    EnvironmentSettings::defineSettings();
    lustrelExecutable = defineSetting(QStringLiteral("ARM/Debugger/Lustrel Executable"), PropertyClass::FileName);
}

void ElfDwarfQuandrelEnvironmentSettings::defineSettings()
{
    QuandrelEnvironmentSettings::defineSettings();
    executableExtensions =
        defineSetting(QStringLiteral("ElfDwarf/Environment/Executable File Extensions"), PropertyClass::StringList);
    archiveExtensions =
        defineSetting(QStringLiteral("ElfDwarf/Environment/Archive File Extensions"), PropertyClass::StringList);
    objectExtensions =
        defineSetting(QStringLiteral("ElfDwarf/Environment/Object File Extensions"), PropertyClass::StringList);
    showElfHeader = defineSetting(QStringLiteral("ElfDwarf/Environment/Show ELF Header"), PropertyClass::Boolean);
    // The usual extensions of the GNU tools; the installation's definitions
    // may give others.
    executableExtensions->propertyClass()->setDefaultValue(QStringLiteral("elf;axf"));
    archiveExtensions->propertyClass()->setDefaultValue(QStringLiteral("a"));
    objectExtensions->propertyClass()->setDefaultValue(QStringLiteral("o"));
    showElfHeader->propertyClass()->setDefaultValue(QStringLiteral("No"));
}
