// LeakSanitizer, for the drivers that start a Qt application: Qt's offscreen
// platform, fontconfig's caches and the D-Bus library of the xcb platform
// keep blocks to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}
