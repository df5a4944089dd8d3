// The real qvRezovo on its own X server, driven only with xdotool, against
// nginx serving a list of six packages packed from real trees: Tools >
// Packages > Manage Packages, "board" typed into the search box, two rows
// clicked to Install, Next twice; both archives are downloaded, checked and
// installed (the Finished page's text, selected with the mouse, names both as OK; the
// package pages are pictured). Then one installed file is edited, the server
// offers a newer version, and Update Packages, its row's action cancelled
// and chosen again from the row's context menu, goes through the Modified
// Files page, which lists exactly that file, to the new version.

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"
#include "packages/core/PackageArchive.h"
#include "tests/packages/downloads/DownloadServer.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace packagesx11 {
namespace {

// Where the package list's rows are, in the dialog's own coordinates.
const int kStatusX = 680;
const int kFirstRowY = 122;
const int kRowHeight = 20;

const QString kExecutable = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo");

QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return process.exitCode() == 0 ? QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() : QString();
}

void xdotool(const QStringList& arguments, int settleMs = 400)
{
    ASSERT_TRUE(QProcess::execute(QStringLiteral("xdotool"), arguments) == 0) << arguments.join(' ').toStdString();
    QThread::msleep(settleMs);
}

void screenshot(const QString& window, const QString& step)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    gui::saveScreenshot(QImage(file), step);
}

// The first visible window whose name matches the pattern, waiting for it.
QString findWindow(const QString& pattern, int seconds = 30)
{
    return runTool(QStringLiteral("timeout"),
                   {QString::number(seconds), QStringLiteral("xdotool"), QStringLiteral("search"),
                    QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern},
                   (seconds + 5) * 1000)
        .section(QLatin1Char('\n'), 0, 0);
}

struct Package {
    const char* name;
    const char* title;
    const char* type;
    const char* tree;
};

const Package kPackages[] = {
    {"acme_alpha", "Acme Alpha Board Support", "board", "/usr/include/x86_64-linux-gnu/qt5/QtConcurrent"},
    {"acme_beta", "Acme Beta Board Support", "board", "/usr/include/x86_64-linux-gnu/qt5/QtXml"},
    {"acme_cpu", "Acme CPU Support", "cpu", "/usr/include/x86_64-linux-gnu/qt5/QtSql"},
    {"math_lib", "Math Library", "library", "/usr/include/x86_64-linux-gnu/qt5/QtTest"},
    {"net_lib", "Network Library", "library", "/usr/include/x86_64-linux-gnu/qt5/QtNetwork"},
    {"runtime_core", "Runtime Core", "core", "/usr/include/x86_64-linux-gnu/qt5/QtDBus"},
};

class PackageServer {
public:
    // Packs every package's tree with its description at the version and
    // writes the list with md5sum's sums.
    void publish(const QMap<QString, QString>& versions)
    {
        QString list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>\n");
        for (const Package& package : kPackages) {
            const QString name = QString::fromLatin1(package.name);
            const QString version = versions.value(name, QStringLiteral("1.0"));
            const QString attributes =
                QStringLiteral("name=\"%1\" title=\"%2\" version=\"%3\" type=\"%4\" "
                               "author=\"Acme\" company=\"Acme\" ovl_versions=\"8\"")
                    .arg(name, QLatin1String(package.title), version, QLatin1String(package.type));
            PackageArchive archive;
            QDirIterator it(QLatin1String(package.tree), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                archive.addFile(file,
                                name + QLatin1Char('/') + QDir(QLatin1String(package.tree)).relativeFilePath(file));
            }
            archive.addData(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package %1/>\n").arg(attributes).toUtf8(),
                QDateTime::currentDateTimeUtc(), 0644, name + QStringLiteral("_package.xml"));
            const QString path = server.root() + QLatin1Char('/') + name + QStringLiteral(".qvPackage");
            archive.write(path, -1);
            const QString sum = runTool(QStringLiteral("md5sum"), {path}).left(32);
            list += QStringLiteral("<package %1 md5=\"%2\"/>\n").arg(attributes, sum);
        }
        list += QStringLiteral("</packages>\n");
        QFile file(server.root() + QStringLiteral("/available_packages.xml"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(list.toUtf8());
    }

    downloadtest::DownloadServer server;
};

class Environment {
public:
    explicit Environment(quint16 port)
    {
        QDir().mkpath(home());
        QDir().mkpath(runtime());
        QDir().mkpath(userDir());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile settings(userDir() + QStringLiteral("/settings.xml"));
        settings.open(QIODevice::WriteOnly);
        settings.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
                                      "<setting name=\"Environment/Package/Source URL\">http://127.0.0.1:%1</setting>\n"
                                      "<setting name=\"Environment/Internet/Check Packages\">Yes</setting>\n"
                                      "</settings>\n")
                           .arg(port)
                           .toUtf8());
    }
    QString home() const { return directory.filePath(QStringLiteral("home")); }
    QString runtime() const { return directory.filePath(QStringLiteral("runtime")); }
    QString rootUser() const { return directory.filePath(QStringLiteral("root")); }
    QString userDir() const { return rootUser() + QStringLiteral("/Zarqin Orvelle/v3"); }
    QString packages() const { return userDir() + QStringLiteral("/packages"); }

    QString start(QProcess& process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), rootUser());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("http_proxy"));
        environment.remove(QStringLiteral("HTTP_PROXY"));
        process.setProcessEnvironment(environment);
        process.start(kExecutable, QStringList());
        if (!process.waitForStarted(10000))
            return QString();
        const QString title =
            QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
        return findWindow(QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'));
    }

    // The version of the package's saved description; empty when none.
    QString installedVersion(const QString& name) const
    {
        QFile file(packages() + QStringLiteral("/packages/") + name + QStringLiteral("_package.xml"));
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return QString();
        return document.documentElement().attribute(QStringLiteral("version"));
    }

private:
    QTemporaryDir directory;
};

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(100);
    }
    return true;
}

void quit(QProcess& program, const QString& window)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!program.waitForFinished(15000)) {
        program.kill();
        program.waitForFinished();
    }
}

// The text of the dialog's page pane as a user selects it: a drag over the
// whole pane, read back from the primary selection by xclip.
QString selectedPageText(const QString& dialog)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("24"),
             QStringLiteral("127"), QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("400"),
             QStringLiteral("300")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("775"),
             QStringLiteral("490"), QStringLiteral("mouseup"), QStringLiteral("1")});
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
}

// The context menu of the list's second row (the first package under its
// vendor's row), reached by keys: a click into the list's empty part, Home,
// Down and the menu key; then the entry of the letter.
void packageRowMenu(const QString& dialog, const QString& letter, const QString& step)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("400"),
             QStringLiteral("350"), QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    screenshot(QStringLiteral("root"), step);
    xdotool({QStringLiteral("key"), letter});
}

// Opens Tools > Packages and presses the key: Return for the highlighted
// first entry, Manage Packages, or an entry's letter; the dialog's window.
QString openPackageMenu(const QString& window, const QString& letter)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t")});
    // "&Preferences" comes first with the same letter; the second press
    // opens the submenu.
    xdotool({QStringLiteral("key"), QStringLiteral("p")});
    xdotool({QStringLiteral("key"), QStringLiteral("p")});
    screenshot(QStringLiteral("root"), QStringLiteral("packages-menu-") + letter);
    xdotool({QStringLiteral("key"), letter});
    return findWindow(QStringLiteral("Package Manager$"), 20);
}

TEST(PackageManagerEndToEnd, InstallTwoBoardsThenUpdateOverAModifiedFile)
{
    PackageServer packages;
    ASSERT_TRUE(packages.server.isRunning());
    packages.publish({});
    Environment environment(packages.server.port());

    QProcess program;
    QString window = environment.start(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    // The list is fetched once the window shows.
    ASSERT_TRUE(waitFor(
        [&]() {
            return QFileInfo::exists(environment.packages() + QStringLiteral("/downloads/available_packages.xml"));
        },
        20000));
    QThread::msleep(500);

    QString dialog = openPackageMenu(window, QStringLiteral("Return"));
    ASSERT_FALSE(dialog.isEmpty()) << "no package manager";
    screenshot(dialog, QStringLiteral("package-manager"));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    xdotool({QStringLiteral("type"), QStringLiteral("board")});
    screenshot(dialog, QStringLiteral("package-manager-board"));
    // The Status cells of the first two rows: one click each marks Install.
    const QString statusX = QString::number(kStatusX);
    for (int rowY : {kFirstRowY, kFirstRowY + kRowHeight})
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, statusX, QString::number(rowY),
                 QStringLiteral("click"), QStringLiteral("1")});
    screenshot(dialog, QStringLiteral("package-manager-marked"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    screenshot(dialog, QStringLiteral("package-manager-summary"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    ASSERT_TRUE(waitFor(
        [&]() {
            return environment.installedVersion(QStringLiteral("acme_alpha")) == QLatin1String("1.0") &&
                   environment.installedVersion(QStringLiteral("acme_beta")) == QLatin1String("1.0");
        },
        60000));
    QThread::msleep(1000);
    screenshot(dialog, QStringLiteral("package-manager-finished"));
    const QString finished = selectedPageText(dialog);
    EXPECT_TRUE(finished.contains(QStringLiteral("Download and install:"))) << finished.toStdString();
    EXPECT_TRUE(finished.contains(QStringLiteral("Acme Alpha Board Support 1.00 : OK"))) << finished.toStdString();
    EXPECT_TRUE(finished.contains(QStringLiteral("Acme Beta Board Support 1.00 : OK"))) << finished.toStdString();
    EXPECT_TRUE(environment.installedVersion(QStringLiteral("acme_cpu")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(environment.packages() + QStringLiteral("/acme_alpha/qtconcurrentversion.h")));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // Tools > Packages > Packages: the package pages in the help browser.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const char* key : {"alt+t", "p", "p", "p"})
        xdotool({QStringLiteral("key"), QLatin1String(key)});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("package-pages"));
    quit(program, window);

    // A local edit, a newer version on the server, and a fresh start.
    const QString edited = environment.packages() + QStringLiteral("/acme_alpha/qtconcurrentversion.h");
    {
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("// edited\n");
    }
    packages.publish({{QStringLiteral("acme_alpha"), QStringLiteral("2.0")}});
    QFile::remove(environment.packages() + QStringLiteral("/downloads/available_packages.xml"));
    QProcess second;
    window = environment.start(second);
    ASSERT_FALSE(window.isEmpty()) << "no main window after the restart";
    ASSERT_TRUE(waitFor(
        [&]() {
            return QFileInfo::exists(environment.packages() + QStringLiteral("/downloads/available_packages.xml"));
        },
        20000));
    QThread::msleep(500);
    dialog = openPackageMenu(window, QStringLiteral("u"));
    ASSERT_FALSE(dialog.isEmpty()) << "no package manager for the update";
    screenshot(dialog, QStringLiteral("package-manager-update"));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    // The row's context menu: its action cancelled, so Next does nothing,
    // then the update chosen again.
    packageRowMenu(dialog, QStringLiteral("c"), QStringLiteral("package-list-menu-cancel"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    screenshot(dialog, QStringLiteral("package-manager-cancelled"));
    packageRowMenu(dialog, QStringLiteral("u"), QStringLiteral("package-list-menu-update"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")}, 2000);
    screenshot(dialog, QStringLiteral("package-manager-modified-files"));
    // Exactly the edited file.
    QStringList listed;
    for (const QString& line : selectedPageText(dialog).split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('/')))
            listed << line.trimmed();
    EXPECT_EQ(listed, QStringList{QStringLiteral("acme_alpha/qtconcurrentversion.h")});
    EXPECT_EQ(environment.installedVersion(QStringLiteral("acme_alpha")), QStringLiteral("1.0"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+Right")});
    EXPECT_TRUE(waitFor(
        [&]() { return environment.installedVersion(QStringLiteral("acme_alpha")) == QLatin1String("2.0"); }, 60000));
    QThread::msleep(1000);
    screenshot(dialog, QStringLiteral("package-manager-updated"));
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("// edited"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    quit(second, window);
}

} // namespace
} // namespace packagesx11
