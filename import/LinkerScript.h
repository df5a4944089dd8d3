#pragma once

// Conversion of a GNU ld linker script into a placement file for the
// environment's own linker, with the linker, stack/heap and memory options.

#include <QString>

class ProjectElement;

// Reads directory/scriptName, writes directory/<base>.icf and sets the
// project's linker options for the configuration; throws HException when
// either file cannot be opened. stm32Layout selects the STM32 symbol names.
void convertLinkerScript(bool stm32Layout, ProjectElement* project, const QString& configuration,
                         const QString& directory, const QString& scriptName);
