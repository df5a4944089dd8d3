// The main window's file types and file-dialog filters, and the JavaScript
// type that runs a file as a script.

#include "MainWindowTestSupport.h"
#include "app/mainwindow/MainWindowFileTypes.h"
#include "app/services/FileDialog.h"
#include "base/BuildIdentity.h"
#include "script/host/ScriptSystem.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace windowtest {
namespace {

// Records the texts handed to the script system.
class RecordingScripts : public ScriptSystem {
public:
    // Keeps the text instead of running it and reports success, so the caller goes on as if the
    // script had run.
    bool runScript(const QString& text, bool, const QString&, const QString&) override
    {
        texts.append(text);
        return true;
    }
    bool isRunning() override { return false; }
    bool stopRequested() override { return false; }
    void requestStop() override {}
    QStringList texts;
};

class FileTypesTest : public MainWindowTest {
protected:
    // The type is looked up from the path alone, so the paths in these tests need not exist. An
    // unknown type comes back as null.
    FileType* typeOf(const char* path) { return window->lookupFileType(Path(QString::fromLatin1(path))); }
};

TEST_F(FileTypesTest, TypesByLowerCaseExtension)
{
    makeWindow();
    // The mixed spellings matter: boot.S and boot.s must give the same type, and so must any
    // capitals in the other rows.
    const struct {
        const char* path;
        const char* name;
    } rows[] = {
        {"/p/boot.S", "Assembly source file"},  {"/p/boot.s", "Assembly source file"},
        {"/p/vec.Asm", "Assembly source file"}, {"/p/main.c", "C source file"},
        {"/p/main.H", "C include file"},        {"/p/regs.inc", "Assembly include file"},
        {"/p/image.bin", "Binary File"},        {"/p/page.HTML", "HTML File"},
        {"/p/run.js", "JavaScript File"},       {"/p/pack.qvPackage", "Package file"},
    };
    for (const auto& row : rows) {
        FileType* type = typeOf(row.path);
        ASSERT_NE(type, nullptr) << row.path;
        EXPECT_EQ(type->name().toStdString(), row.name) << row.path;
    }
    // This name is put together from the IDE's name at run time, so it can't stand in the table
    // above.
    EXPECT_EQ(typeOf("/p/app.qvProject")->name(), QString::fromUtf8(ideName()) + QStringLiteral(" Project File"));
    EXPECT_TRUE(typeOf("/p/image.bin")->binary());
    EXPECT_EQ(typeOf("/p/image.bin")->defaultActions(), int(FileActionView));
    EXPECT_EQ(typeOf("/p/notes.txt"), nullptr);
    EXPECT_EQ(typeOf("/p/noextension"), nullptr);

    // A later registration of a key replaces the earlier one.
    window->registerFileType(QStringLiteral("C"), new HFileType(window.get()));
    EXPECT_EQ(typeOf("/p/main.c")->name().toStdString(), "C include file");
}

TEST_F(FileTypesTest, CppTypesOnlyWithCppSupport)
{
    // The switch is global to the process, so its value is saved here and put back at the end.
    const bool saved = cppSupportEnabled();
    setCppSupportEnabled(false);
    makeWindow();
    EXPECT_EQ(typeOf("/p/a.cpp"), nullptr);
    EXPECT_EQ(typeOf("/p/a.hpp"), nullptr);
    EXPECT_NE(typeOf("/p/a.h"), nullptr);
    setCppSupportEnabled(true);
    // The types are registered while a window is constructed, so a changed switch takes effect
    // with the next window.
    makeWindow();
    EXPECT_EQ(typeOf("/p/a.cc")->name().toStdString(), "C++ source file");
    EXPECT_EQ(typeOf("/p/a.hh")->name().toStdString(), "C include file");
    setCppSupportEnabled(saved);
}

TEST_F(FileTypesTest, DialogFiltersFromTheFilterRegistry)
{
    const QStringList saved = fileFilterList.filters;
    // An entry is a label, a bar and the extensions separated by semicolons: "C Files|c;h" becomes
    // the patterns "*.c;*.h".
    fileFilterList.filters = QStringList{QStringLiteral("C Files|c;h"), QStringLiteral("Assembly Files|s;asm")};
    makeWindow();
    FileDialog* dialog = window->fileDialog();
    EXPECT_EQ(dialog->currentFilterPatterns().toStdString(), "*.c;*.h");
    // The assembly filter is second in the registry but has index 3 in the dialog, so the two
    // numberings differ. An index of 0 means that no filter has the pattern, as the empty registry
    // below shows.
    EXPECT_EQ(dialog->filterIndex(QStringLiteral("*.asm")), 3);
    EXPECT_EQ(window->fileDialogDefaultFilter().toStdString(), "*.c;*.h");
    // One pattern is enough to choose a filter: "*.s" selects the entry that contains it, and the
    // whole "*.s;*.asm" is returned.
    window->setFileDialogDefaultFilter(QStringLiteral("*.s"));
    EXPECT_EQ(window->fileDialogDefaultFilter().toStdString(), "*.s;*.asm");

    fileFilterList.filters.clear();
    makeWindow();
    EXPECT_EQ(window->fileDialog()->filterIndex(QStringLiteral("*.c")), 0);
    fileFilterList.filters = saved;
}

TEST_F(FileTypesTest, JavaScriptCompileRunsTheTextBeforeTheFirstNul)
{
    RecordingScripts scripts;
    ScriptSystem* saved = scriptSystem;
    // The global is pointed at the local recorder and must be set back before the recorder goes
    // out of scope.
    scriptSystem = &scripts;
    makeWindow();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("run.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text has 17 bytes, so a length of 18 takes in the literal's own terminator as well. Two
    // NULs therefore stand before the garbage, and reading must stop at the first.
    file.write(QByteArray("Script.Echo('\xe9');", 18) + QByteArray(1, '\0') + QByteArray("garbage((("));
    file.close();
    // The path given to typeOf merely selects the type; the file that is read is the one passed to
    // compile.
    EXPECT_TRUE(typeOf("/p/run.js")->compile(Path(path), nullptr));
    ASSERT_EQ(scripts.texts.size(), 1);
    // The single byte E9 must arrive as one Latin-1 character. Read as UTF-8 it would be an
    // invalid sequence.
    EXPECT_EQ(scripts.texts.first(), QString::fromLatin1("Script.Echo('\xe9');"));

    // An unreadable file shows the error box and runs nothing.
    QString heading;
    // The error box blocks inside compile, so the timer is set beforehand and fires in the box's
    // event loop, where it reads the heading and dismisses the box.
    QTimer::singleShot(0, [&heading] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible()) {
                // Asking every child for a "text" property works for any widget class; an object
                // without one gives an empty text and is passed over.
                for (QObject* child : box->findChildren<QObject*>()) {
                    const QVariant text = child->property("text");
                    if (text.toString() == QLatin1String("Cannot open file"))
                        heading = text.toString();
                }
                // Closing the box lets compile return; otherwise the test would wait here for a
                // user.
                box->reject();
            }
        }
    });
    EXPECT_FALSE(typeOf("/p/run.js")->compile(Path(directory.filePath(QStringLiteral("missing.js"))), nullptr));
    EXPECT_EQ(heading.toStdString(), "Cannot open file");
    // The count is still the 1 from the first compile, so the failed read handed nothing to the
    // script system.
    EXPECT_EQ(scripts.texts.size(), 1);
    scriptSystem = saved;
}

} // namespace
} // namespace windowtest
