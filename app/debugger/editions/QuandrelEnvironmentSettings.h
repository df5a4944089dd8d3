#pragma once

// The settings stores of the debugging editions: the stand-alone debugger's
// executable, and for ELF/DWARF toolchains the extensions of ELF files and
// whether the ELF view lists the file header.

#include "gui/core/EnvironmentSettings.h"

class QuandrelEnvironmentSettings : public EnvironmentSettings {
    Q_OBJECT
public:
    explicit QuandrelEnvironmentSettings(bool withSaveTimer) : EnvironmentSettings(withSaveTimer) {}
    void defineSettings() override;

    EnvironmentPropertyValue* lustrelExecutable = nullptr;
};

class ElfDwarfQuandrelEnvironmentSettings : public QuandrelEnvironmentSettings {
    Q_OBJECT
public:
    explicit ElfDwarfQuandrelEnvironmentSettings(bool withSaveTimer) : QuandrelEnvironmentSettings(withSaveTimer) {}
    void defineSettings() override;

    EnvironmentPropertyValue* executableExtensions = nullptr;
    EnvironmentPropertyValue* archiveExtensions = nullptr;
    EnvironmentPropertyValue* objectExtensions = nullptr;
    EnvironmentPropertyValue* showElfHeader = nullptr;
};
