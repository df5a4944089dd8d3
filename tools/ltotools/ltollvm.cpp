// ltollvm: the link-time optimisation step of the clang-based toolchains.
//
//   ltollvm [OPTION...] LIBLTO LINK-OPTIONS LINK-LIST LTO-OBJECT [SYMBOL...]
//
// Loads the LLVM LTO library LIBLTO, optimises and compiles every bitcode
// input of LINK-OPTIONS into the one object LTO-OBJECT and writes the other
// inputs to LINK-LIST. Definitions that an ordinary input refers to, and the
// SYMBOLs to keep, stay visible to the linker. Options: -mcpu=CPU,
// -float-abi=ABI, -ffunction-sections, -fdata-sections, -fnoexceptions (the
// bitcode already carries its exception handling, so it changes nothing).

#include "LinkInputs.h"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The entry points of the LTO library's C interface.
struct LtoLibrary {
    using Module = void*;
    using CodeGenerator = void*;

    const char* (*errorMessage)();
    Module (*moduleCreate)(const char*);
    void (*moduleDispose)(Module);
    CodeGenerator (*codegenCreate)();
    void (*codegenDispose)(CodeGenerator);
    bool (*addModule)(CodeGenerator, Module);
    bool (*setPicModel)(CodeGenerator, int);
    void (*setCpu)(CodeGenerator, const char*);
    void (*preserveSymbol)(CodeGenerator, const char*);
    void (*setOptions)(const char* const*, int);
    const void* (*compile)(CodeGenerator, size_t*);

    bool load(const std::string& path, std::string& error)
    {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = dlerror();
            return false;
        }
        return bind(handle, "lto_get_error_message", errorMessage, error) &&
               bind(handle, "lto_module_create", moduleCreate, error) &&
               bind(handle, "lto_module_dispose", moduleDispose, error) &&
               bind(handle, "lto_codegen_create", codegenCreate, error) &&
               bind(handle, "lto_codegen_dispose", codegenDispose, error) &&
               bind(handle, "lto_codegen_add_module", addModule, error) &&
               bind(handle, "lto_codegen_set_pic_model", setPicModel, error) &&
               bind(handle, "lto_codegen_set_cpu", setCpu, error) &&
               bind(handle, "lto_codegen_add_must_preserve_symbol", preserveSymbol, error) &&
               bind(handle, "lto_set_debug_options", setOptions, error) &&
               bind(handle, "lto_codegen_compile", compile, error);
    }

private:
    template <typename F> static bool bind(void* handle, const char* name, F& function, std::string& error)
    {
        function = reinterpret_cast<F>(dlsym(handle, name));
        if (!function)
            error = std::string("missing ") + name;
        return function != nullptr;
    }
};

// Owns the code generator and the modules; the compiled object belongs to
// the code generator, so it is written out before they go.
struct LtoObjects {
    explicit LtoObjects(const LtoLibrary& givenLto) : lto(givenLto) {}
    ~LtoObjects()
    {
        for (LtoLibrary::Module module : modules)
            lto.moduleDispose(module);
        if (generator)
            lto.codegenDispose(generator);
    }
    LtoObjects(const LtoObjects&) = delete;
    LtoObjects& operator=(const LtoObjects&) = delete;

    const LtoLibrary& lto;
    LtoLibrary::CodeGenerator generator = nullptr;
    std::vector<LtoLibrary::Module> modules;
};

const int kStaticRelocationModel = 0;

int fail(const std::string& message)
{
    std::fprintf(stderr, "ltollvm: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string cpu;
    std::vector<std::string> codegenOptions;
    int next = 1;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        const std::string option = argv[next];
        if (option.compare(0, 6, "-mcpu=") == 0)
            cpu = option.substr(6);
        else if (option.compare(0, 11, "-float-abi=") == 0)
            codegenOptions.push_back(option);
        else if (option == "-ffunction-sections")
            codegenOptions.push_back("-function-sections");
        else if (option == "-fdata-sections")
            codegenOptions.push_back("-data-sections");
        else if (option != "-fnoexceptions")
            return fail("unknown option " + option);
    }
    if (argc - next < 4)
        return fail("usage: ltollvm [option...] liblto link-options link-list lto-object [symbol...]");
    const std::string libraryPath = argv[next], linkOptions = argv[next + 1], linkListPath = argv[next + 2],
                      objectPath = argv[next + 3];
    std::set<std::string> referenced(argv + next + 4, argv + argc);

    std::vector<std::string> entries;
    if (!readOptionsFile(linkOptions, entries))
        return fail("cannot read " + linkOptions);
    std::vector<std::string> bitcode, ordinary;
    for (const std::string& entry : entries) {
        const LinkInput input = examineInput(entry);
        if (input.kind == InputKind::Missing)
            return fail("cannot read " + entry);
        if (input.kind == InputKind::LlvmBitcode) {
            bitcode.push_back(entry);
        } else {
            collectUndefinedSymbols(entry, referenced);
            ordinary.push_back(entry);
        }
    }

    LtoLibrary lto;
    std::string error;
    if (!lto.load(libraryPath, error))
        return fail("cannot load " + libraryPath + ": " + error);
    // Parsed before the code generator exists, which takes its target options from them.
    std::vector<const char*> options;
    for (const std::string& option : codegenOptions)
        options.push_back(option.c_str());
    if (!options.empty())
        lto.setOptions(options.data(), static_cast<int>(options.size()));
    LtoObjects objects(lto);
    objects.generator = lto.codegenCreate();
    const LtoLibrary::CodeGenerator generator = objects.generator;
    if (!generator)
        return fail(lto.errorMessage());
    for (const std::string& path : bitcode) {
        LtoLibrary::Module module = lto.moduleCreate(path.c_str());
        if (module)
            objects.modules.push_back(module);
        if (!module || lto.addModule(generator, module))
            return fail(path + ": " + lto.errorMessage());
    }
    lto.setPicModel(generator, kStaticRelocationModel);
    if (!cpu.empty())
        lto.setCpu(generator, cpu.c_str());
    for (const std::string& symbol : referenced)
        lto.preserveSymbol(generator, symbol.c_str());

    size_t length = 0;
    const void* object = lto.compile(generator, &length);
    if (!object)
        return fail(lto.errorMessage());
    std::ofstream out(objectPath, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(static_cast<const char*>(object), static_cast<std::streamsize>(length)) || !out.flush())
        return fail("cannot write " + objectPath);
    if (!writeOptionsFile(linkListPath, ordinary))
        return fail("cannot write " + linkListPath);
    return 0;
}
