#pragma once

// The real qvRezovo on the X server for the x11 tests: starting it in user
// directories of its own, driving it with xdotool, pictures with
// ImageMagick's import, and places found on them or reached by keys where
// the layout follows the contents of the windows.

#include "GuiTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qvx11 {

inline const QString kExecutable = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo");

// One run of a helper program; its standard output, empty when it failed.
inline QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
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

inline void xdotool(const QStringList& arguments)
{
    ASSERT_TRUE(QProcess::execute(QStringLiteral("xdotool"), arguments) == 0) << arguments.join(' ').toStdString();
    QThread::msleep(400);
}

// The environment in user directories of its own.
class Environment {
public:
    Environment()
    {
        QDir().mkpath(home());
        QDir().mkpath(runtime());
        QDir().mkpath(rootUser());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString home() const { return directory.filePath(QStringLiteral("home")); }
    QString runtime() const { return directory.filePath(QStringLiteral("runtime")); }
    QString rootUser() const { return directory.filePath(QStringLiteral("root")); }
    QString settingsFile() const { return rootUser() + QStringLiteral("/Zarqin Orvelle/v3/settings.xml"); }

    // Starts the program (the staged one unless given); the X window id of
    // its main window, empty when it did not appear.
    QString start(QProcess& process, const QString& title, const QStringList& arguments = {},
                  const QString& executable = kExecutable) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), rootUser());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Sanitizer builds: the suppressed leaks are not listed on the console.
        const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           leakOptions + (leakOptions.isEmpty() ? "" : ":") + QStringLiteral("print_suppressions=0"));
        process.setProcessEnvironment(environment);
        process.start(executable, arguments);
        if (!process.waitForStarted(10000) || title.isEmpty())
            return QString();
        const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
        return runTool(QStringLiteral("timeout"),
                       {QStringLiteral("30"), QStringLiteral("xdotool"), QStringLiteral("search"),
                        QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
            .section(QLatin1Char('\n'), 0, 0);
    }

    QMap<QString, QString> savedSettings() const
    {
        QMap<QString, QString> values;
        QFile file(settingsFile());
        QDomDocument document;
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return values;
        for (QDomElement element = document.documentElement().firstChildElement(QStringLiteral("setting"));
             !element.isNull(); element = element.nextSiblingElement(QStringLiteral("setting")))
            values.insert(element.attribute(QStringLiteral("name")), element.text());
        return values;
    }

private:
    QTemporaryDir directory;
};

// The window's picture, also kept as the step's screenshot.
inline QImage screenshot(const QString& window, const QString& step)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    QImage image(file);
    gui::saveScreenshot(image, step);
    return image;
}

// A number of the window's geometry as xdotool reads it ("X", "WIDTH"...),
// -1 when it cannot.
inline int windowGeometry(const QString& window, const QString& name)
{
    const QString shell =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(name), QRegularExpression::MultilineOption).match(shell);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

inline QSize windowSize(const QString& window)
{
    return QSize(windowGeometry(window, QStringLiteral("WIDTH")), windowGeometry(window, QStringLiteral("HEIGHT")));
}

// The window's top left corner on the screen.
inline QPoint windowOrigin(const QString& window)
{
    return QPoint(windowGeometry(window, QStringLiteral("X")), windowGeometry(window, QStringLiteral("Y")));
}

// The dark grey plates that carry the dock windows' names at the top left
// of their headings, found in the window's picture (rows of at least 40
// pixels of the plates' grey, the rows between them broken by the white
// letters), top to bottom. Places inside a dock window are taken from its
// plate: the docks' widths follow their contents, their insides do not.
inline QList<QRect> headingPlates(const QImage& image)
{
    const auto plateGrey = [](QRgb pixel) {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        return r >= 60 && r <= 135 && std::abs(r - g) <= 8 && std::abs(g - b) <= 8;
    };
    QList<QRect> plates;
    QList<int> lastRow;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            if (!plateGrey(image.pixel(x, y))) {
                ++x;
                continue;
            }
            int end = x;
            while (end < image.width() && plateGrey(image.pixel(end, y)))
                ++end;
            if (end - x >= 40) {
                int i = 0;
                // Rounded corners: a plate's rows start within a few pixels.
                while (i < plates.size() &&
                       !(std::abs(plates[i].left() - x) <= 6 && y - lastRow[i] <= 16 && y > lastRow[i]))
                    ++i;
                if (i == plates.size()) {
                    plates.append(QRect(x, y, end - x, 1));
                    lastRow.append(y);
                } else {
                    plates[i] = plates[i].united(QRect(x, y, end - x, 1));
                    lastRow[i] = y;
                }
            }
            x = end;
        }
    }
    // Rows of a plate's text with letters only at their ends (descenders)
    // start runs of their own inside it.
    QList<QRect> found;
    for (const QRect& plate : plates) {
        bool inner = false;
        for (const QRect& other : plates)
            inner = inner || (other != plate && other.height() > plate.height() && other.intersects(plate));
        if (!inner && plate.height() >= 12 && plate.height() <= 32)
            found.append(plate);
    }
    return found;
}

// The middles of the light runs minLength to maxLength pixels long between
// dark frame pixels along row y from left to right: the insides of framed
// buttons, read along a row above their texts and icons, left to right.
inline QList<int> framedRuns(const QImage& image, int y, int left, int right, int minLength, int maxLength)
{
    QList<int> middles;
    int start = -1;
    for (int x = qMax(0, left); x < qMin(right, image.width()) && y >= 0 && y < image.height(); ++x) {
        const bool frame = qGray(image.pixel(x, y)) < 215;
        if (!frame && start < 0)
            start = x;
        if (frame && start >= 0) {
            if (x - start >= minLength && x - start <= maxLength)
                middles.append(start + (x - start) / 2);
            start = -1;
        }
    }
    return middles;
}

// The plate of the window shown in the bottom dock: the lowest one.
inline QRect lowestHeadingPlate(const QImage& image)
{
    QRect lowest;
    for (const QRect& plate : headingPlates(image))
        if (lowest.isNull() || plate.top() > lowest.top())
            lowest = plate;
    return lowest;
}

// Makes the project explorer's row whose name starts with the text its
// current row, without knowing where the rows are drawn: a click into the
// tree's bottom left corner (the explorer fills the window's left column
// down to the status bar, its rows end above) gives it the keys, Home goes
// to the first row and the tree's own type-ahead finds the name among the
// rows shown. Return afterwards opens a file's row.
inline void selectExplorerRow(const QString& window, const QString& name)
{
    const QSize size = windowSize(window);
    ASSERT_TRUE(size.isValid()) << "no geometry of window " << window.toStdString();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("40"),
             QString::number(size.height() - 40), QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), name});
}

// Opens the explorer's row of that name as a double click on it would.
inline void openExplorerRow(const QString& window, const QString& name)
{
    selectExplorerRow(window, name);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
}

// The pale colours the editor paints its caret line (yellow) and the
// stopped line (green) in.
inline bool isEditorLineColour(QRgb pixel)
{
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return low >= 150 && high >= 250 && high - low >= 20;
}

// The left end of the first run of at least length pixels of one editor-line
// colour in row y, -1 when none shows.
inline int editorLineRun(const QImage& image, int y, int length)
{
    int start = -1;
    for (int x = 0, run = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (!isEditorLineColour(pixel))
            run = 0;
        else if (run > 0 && pixel == image.pixel(x - 1, y))
            ++run;
        else
            run = 1;
        if (run == 1)
            start = x;
        if (run == length)
            return start;
    }
    return -1;
}

// Whether, within the time, no shown window whose name matches the pattern
// is left, or, when a window is named, that one is no longer among them.
inline bool windowClosed(const QString& pattern, const QString& window, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString shown =
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        if (window.isEmpty() ? shown.isEmpty() : !shown.split(QLatin1Char('\n')).contains(window))
            return true;
        QThread::msleep(200);
    }
    return false;
}

inline bool waitForExit(QProcess& process, int timeoutMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

} // namespace qvx11
