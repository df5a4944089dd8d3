#pragma once

// Conversion of a GNU ld linker script into a placement file for the
// environment's own linker, with the linker, stack/heap and memory options.

#include <QString>
#include <QStringList>

class ProjectElement;

// Reads directory/scriptName and sets the project's linker options for the
// configuration; the placement file directory/<base>.icf waits in
// pendingImportFiles until the import saves its solution. Throws HException
// when the script cannot be read, when the placement file could not be
// written, and, naming the script and line, for what the conversion cannot
// read or evaluate as GNU ld would. stm32Layout selects the STM32 symbol
// names.
void convertLinkerScript(bool stm32Layout, ProjectElement* project, const QString& configuration,
                         const QString& directory, const QString& scriptName);

// The same for scripts that GNU ld reads one after the other (several -T
// options); the placement file is named after the last one.
void convertLinkerScripts(bool stm32Layout, ProjectElement* project, const QString& configuration,
                          const QString& directory, const QStringList& scriptNames);
