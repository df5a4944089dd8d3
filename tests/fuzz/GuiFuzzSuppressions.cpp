// LeakSanitizer, for the fuzz targets that start a Qt application:
// fontconfig's caches and the offscreen platform's blocks stay to the end of
// the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libqoffscreen.so\n";
}
