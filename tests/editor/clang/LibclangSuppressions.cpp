// LeakSanitizer: libclang keeps the buffers of some failed parses to the end
// of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM-14.so\nleak:libclang-14.so\n";
}
