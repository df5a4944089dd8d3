#pragma once

// ARMProjectSystem: the project system for ARM targets, the top layer that the
// command-line tool creates. It owns the ARM option set (core, architecture,
// FPU, byte order, library, stack, heap and debugger options) and answers the
// target questions that the toolchain layers below ask of a project element.

#include "ARMArchitecture.h"
#include "DravonGCCProjectSystem.h"
#include "RegisterDescriptionCache.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

class Builder;
class MacroPropertyClass;
class MemoryMap;
class ProjectElement;
class PropertyClass;

class ARMProjectSystem : public DravonGCCProjectSystem {
    Q_OBJECT

public:
    // With cortexMOnly the option choices are the Cortex-M ones and the
    // options of other processors stay out of the option-name table.
    ARMProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes, bool cortexMOnly);
    ~ARMProjectSystem() override;

    // Code-generation and debugger options.
    PropertyClass* arm_architecture = nullptr;
    ARMCoreTypePropertyClass* arm_core_type = nullptr;
    PropertyClass* arm_endian = nullptr;
    PropertyClass* arm_fpu_type = nullptr;
    PropertyClass* arm_advanced_SIMD_type = nullptr;
    PropertyClass* arm_advanced_SIMD_auto_vectorize = nullptr;
    PropertyClass* arm_fp_abi = nullptr;
    PropertyClass* arm_instruction_set = nullptr;
    PropertyClass* arm_cm0_has_small_multiplier = nullptr;
    PropertyClass* arm_v7_has_divide_instructions = nullptr;
    PropertyClass* arm_v8M_has_cmse = nullptr;
    PropertyClass* arm_v8M_has_dsp = nullptr;
    PropertyClass* arm_v8A_has_crc = nullptr;
    PropertyClass* arm_v8A_has_crypto = nullptr;
    PropertyClass* arm_unaligned_access = nullptr;
    // Debugger-page copies of four target options; in no table or stage set.
    PropertyClass* debugger_arm_architecture = nullptr;
    PropertyClass* debugger_arm_core_type = nullptr;
    PropertyClass* debugger_arm_endian = nullptr;
    PropertyClass* debugger_arm_fpu_type = nullptr;
    PropertyClass* arm_debugIO_Implementation = nullptr;
    PropertyClass* undefHandler_name = nullptr;
    PropertyClass* swiHandler_name = nullptr;
    PropertyClass* pabortHandler_name = nullptr;
    PropertyClass* dabortHandler_name = nullptr;
    PropertyClass* irqHandler_name = nullptr;
    PropertyClass* fiqHandler_name = nullptr;
    PropertyClass* reservedMember_name = nullptr;
    PropertyClass* debug_type_file = nullptr;
    // Never entered in the option-name table; read through this member.
    PropertyClass* debug_register_definition_file_type = nullptr;
    PropertyClass* debug_ignore_debug_aranges = nullptr;
    PropertyClass* debug_ignore_debug_frame = nullptr;
    PropertyClass* debug_load_sections = nullptr;
    PropertyClass* debug_enable_VQX = nullptr;
    PropertyClass* debug_VQXCB = nullptr;
    PropertyClass* debug_VQX_channel = nullptr;
    PropertyClass* debug_restrict_memory_access = nullptr;
    PropertyClass* debug_memory_upload_page_size = nullptr;
    PropertyClass* debug_stack_pointer_start = nullptr;

    const bool cortexMOnly;
    // SVD register descriptions by normalised path; owns the documents.
    RegisterDescriptionCache svdFileCache;

    // Code-generation, library, stack, heap and loader options. Two
    // definitions share the key arm_linker_stack_size: the user/system mode
    // stack of processors with ARM modes and the main stack of Cortex-M ones;
    // the main stack is the one entered in the option-name table.
    PropertyClass* arm_long_calls = nullptr;
    PropertyClass* arm_interwork = nullptr;
    PropertyClass* arm_library_instruction_set = nullptr;
    PropertyClass* arm_library_optimization = nullptr;
    PropertyClass* arm_library_architecture = nullptr;
    PropertyClass* arm_linker_stack_size = nullptr;
    PropertyClass* arm_linker_irq_stack_size = nullptr;
    PropertyClass* arm_linker_fiq_stack_size = nullptr;
    PropertyClass* arm_linker_svc_stack_size = nullptr;
    PropertyClass* arm_linker_abt_stack_size = nullptr;
    PropertyClass* arm_linker_und_stack_size = nullptr;
    PropertyClass* arm_linker_heap_size = nullptr;
    PropertyClass* arm_link_debugio_type = nullptr;
    PropertyClass* arm_linker_main_stack_size = nullptr;
    PropertyClass* arm_linker_process_stack_size = nullptr;
    PropertyClass* debug_load_file_offset = nullptr;
    PropertyClass* debug_load_file_limit = nullptr;
    PropertyClass* arm_linker_cmse_import_library_file_name = nullptr;
    PropertyClass* arm_linker_check_cmse_import_library_file_name = nullptr;

    // Target build macros; addTargetMacros gives their values.
    MacroPropertyClass* CoreType = nullptr;
    MacroPropertyClass* Arch = nullptr;
    MacroPropertyClass* Endian = nullptr;
    MacroPropertyClass* FPU = nullptr;
    MacroPropertyClass* FPU2 = nullptr;
    MacroPropertyClass* FPU3 = nullptr;
    MacroPropertyClass* FPABI = nullptr;
    MacroPropertyClass* DeviceName = nullptr;

    // Target queries over inherited option values.
    ARMCoreType coreTypeOf(ProjectElement* element, const QString& configuration);
    // The core type's architecture when a core type is set, else arm_architecture's.
    ARMArchitecture architectureOf(ProjectElement* element, const QString& configuration);
    // Every byte order but exactly "Little" is big-endian.
    bool isBigEndian(ProjectElement* element, const QString& configuration);
    bool isBE8(ProjectElement* element, const QString& configuration);
    // "Soft" for the soft-float architectures, else arm_fp_abi as stored.
    QString floatAbiOf(ProjectElement* element, const QString& configuration, int architecture);
    bool hasFpu(ProjectElement* element, const QString& configuration);
    bool hasCmse(ProjectElement* element, const QString& configuration);
    // Stores arm_core_type with a change record; derives no architecture.
    void setCoreType(ProjectElement* element, const QString& configuration, const QString& value);
    bool isKnownCoreType(const QString& name) const;

    // Copies the "Target" of older configuration elements to
    // "arm_target_device_name" below and at the element.
    void targetDeviceChanged(ProjectElement* element);

    // ProjectSystem operations.
    void upgradeLoadedSolution(ProjectElement* element) override;
    QString libraryDirectory(const QByteArray& libraryName) override;
    QString platformName() override;
    void addTargetMacros(ProjectElement* element, const QString& configuration, MacroMap& macros) override;

    // StandardProjectSystem operations.
    void cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void asmOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void linkerOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void debugOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void targetOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    MemoryMap* loadRegisterDescription(ProjectElement* element, const QString& configuration) override;
    bool buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                  const QString& outputFile, const QString& absoluteOutputFile,
                                  const QStringList& inputFiles, Builder* builder, int flags, int extra,
                                  bool removeOutputs, bool dependencyFiles) override;
    QStringList libraries(ProjectElement* element, const QString& configuration) override;
    // The ARM arguments of the installation's compiler driver after the edition's.
    void compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                         QStringList& arguments) override;
    QString additionalLinkOutput(ProjectElement* element, const QString& configuration, bool absolute) override;
    bool checkTargetOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                            QStringList& arguments, Builder* builder) override;

    // DravonGCCProjectSystem target operations.
    bool debugIoLibrary(ProjectElement* element, const QString& configuration, const QString& libraryDirectory,
                        QStringList& libraries, Builder* builder) override;
    bool targetOptionsUnchanged(ProjectElement* element, const QString& configuration, const QDateTime& time,
                                Builder* builder) override;
    QStringList linkerSymbolDefinitions(ProjectElement* element, const QString& configuration) override;
    void linkerOptions(ProjectElement* element, const QString& configuration, QStringList& arguments) override;
    void codeGenerationOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                               QStringList& arguments) override;
    void extraCompilerOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                              QStringList& arguments) override;
    void architectureOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                             QStringList& arguments) override;
    void predefinedMacros(ProjectElement* element, const QString& configuration, QStringList& arguments) override;
    void floatAbiOptions(bool flag, ProjectElement* element, const QString& configuration,
                         QStringList& arguments) override;
    void targetTripleOptions(ProjectElement* element, const QString& configuration, QStringList& arguments) override;

    // GCC-style target arguments: CPU or architecture, byte order, float ABI and FPU.
    void gccCpuOptions(ProjectElement* element, const QString& configuration, QStringList& arguments);
    // gccCpuOptions, then instruction set, interworking and extensions; with
    // codeGeneration also the thread pointer, multiplier, CMSE, DSP and alignment.
    void gccArchitectureOptions(ProjectElement* element, const QString& configuration, QStringList& arguments,
                                bool codeGeneration);
    // Front-end target arguments of the clang-based compiler: triple, CPU and
    // target features, with floatAbiArguments also the float-ABI arguments.
    void clangTargetOptions(ProjectElement* element, const QString& configuration, QStringList& arguments,
                            bool floatAbiArguments);

private:
    // Construction steps; every definition made goes to ownedDefinitions.
    void defineCodeGenerationOptions();
    void defineDebuggerOptions();
    void defineLinkerOptions();
    void defineTargetMacros();
    void adjustLowerLayerOptions();
    // Takes ownership; with registered, enters the definition in the
    // option-name table and the stage sets of the listed build kinds.
    template <class Definition>
    Definition* own(Definition* definition, bool registered, std::initializer_list<int> stages);

    QString value(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    bool isYes(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    // The stored size, or "0" when empty.
    QString sizeValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration);

    std::vector<std::unique_ptr<PropertyClass>> ownedDefinitions;
};

// The complete project system of the command-line tool; a non-zero options
// word restricts it to Cortex-M processors.
ARMProjectSystem* createArmProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes,
                                         int options);
