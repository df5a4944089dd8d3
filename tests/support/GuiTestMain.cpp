// The main of the widget tests: the QApplication on the offscreen platform
// (unless QT_QPA_PLATFORM names another), in temporary user directories, with
// DejaVu Sans 9 pt, the Fusion style (under the application style of the
// library tested, where it has one) and a device pixel ratio of 1.

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// LeakSanitizer: Qt's offscreen platform, the D-Bus library of the xcb
// platform and WebKit's page caches keep blocks to the end of the process,
// and so does libclang for some failed parses.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libdbus-1.so\nleak:libQt5WebKit.so\nleak:libLLVM-14.so\nleak:libclang-14.so\n";
}

// Plugins that Qt unloads at exit leave their blocks behind without a module
// to name in a suppression; under the sanitizers they stay loaded instead.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_KEEP_MODULES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_KEEP_MODULES_LOADED 1
#endif
#endif
#ifdef ZQ_KEEP_MODULES_LOADED
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

// Defined by the tests of a library with an application style: the style to
// install over Fusion, which it takes over.
QStyle* zqGuiTestStyle(QStyle* fusion) __attribute__((weak));
// Defined by the tests of a library with an application object of its own:
// that object, made in place of a plain QApplication.
QApplication* zqGuiTestApplication(int& argc, char** argv) __attribute__((weak));
// Defined by the tests of a library with process-wide state: listeners that
// put that state back after every test.
void zqGuiTestListeners(::testing::TestEventListeners& listeners) __attribute__((weak));

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir rootUser;
    if (!home.isValid() || !runtime.isValid() || !rootUser.isValid()) {
        fprintf(stderr, "cannot make the temporary user directories\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("HALVENSTOK_ROOT_USER_DIR", rootUser.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);

    std::unique_ptr<QApplication> app(zqGuiTestApplication ? zqGuiTestApplication(argc, argv)
                                                           : new QApplication(argc, argv));
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QApplication::setStyle(zqGuiTestStyle ? zqGuiTestStyle(fusion) : fusion);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    if (zqGuiTestListeners)
        zqGuiTestListeners(::testing::UnitTest::GetInstance()->listeners());
    return RUN_ALL_TESTS();
}
