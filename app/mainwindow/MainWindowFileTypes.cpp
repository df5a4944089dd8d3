/*
 * Describes the file types of the main window and registers one object per extension with it. Most
 * classes only hand fixed values to the FileType constructor and leave the actions to the base
 * class and its handler. HTML files override viewing and editing to call the window directly, and
 * JavaScript files override compiling to run the script.
 */
#include "MainWindowFileTypes.h"

#include "RezovoWindow.h"
#include "base/BuildIdentity.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "script/host/ScriptSystem.h"

#include <QDir>
#include <QFile>

namespace {

// Serves the source types below both as the set of actions and as the one chosen from it.
const int kEditOnly = FileActionEdit;

} // namespace

ProjectFileType::ProjectFileType(FileTypeHandler* handler)
    : FileType(QString::fromUtf8(ideName()) + QStringLiteral(" Project File"), false, FileActionLoad, FileActionLoad,
               true, handler, projectIcon())
{
}

// The window goes to the base class as the handler and is also kept under its own type, because
// view() and edit() call members of RezovoWindow.
HtmlFileType::HtmlFileType(RezovoWindow* window)
    : FileType(QStringLiteral("HTML File"), false, FileActionEdit, FileActionEdit, true, window, htmlFileIcon()),
      m_window(window)
{
}

// The browser actions are updated after the address was handed over, so that they follow the new
// page. The result is true whatever becomes of the page.
bool HtmlFileType::view(const Path& path, ProjectElement* element)
{
    (void)element;
    m_window->focusURL(path.toString());
    m_window->updateBrowserActions();
    return true;
}

// Succeeds only when the window returns an editor for the file.
bool HtmlFileType::edit(const Path& path, ProjectElement* element)
{
    (void)element;
    return m_window->openTextFile(path, Edit::Editable) != nullptr;
}

// The message parent serves only the error box in compile(); the handler does not have to be a
// widget.
JavaScriptFileType::JavaScriptFileType(FileTypeHandler* handler, QWidget* messageParent)
    : FileType(QStringLiteral("JavaScript File"), false, FileActionEdit | FileActionCompile, FileActionEdit, true,
               handler, fileIcon()),
      m_messageParent(messageParent)
{
}

// The file is read before the script system is looked for, so an unreadable file is reported even
// when there is none. A missing script system gives false without a message.
bool JavaScriptFileType::compile(const Path& path, ProjectElement* element)
{
    (void)element;
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        showRezovoMessageBox(3, m_messageParent, QString(), QStringLiteral("Cannot open file"),
                             QStringLiteral("Can't open '%1' for reading.").arg(QDir::cleanPath(path.toString())), 1);
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (!scriptSystem)
        return false;
    // Latin-1 turns each byte into one character, so the decoding itself cannot fail. The true
    // returned below means that the script was handed over, not that it succeeded.
    scriptSystem->runScript(QString::fromLatin1(bytes), true, QString(), QString());
    return true;
}

// Both flags are the reverse of those the other types here pass, and viewing, not editing, is the
// single action.
BinaryFileType::BinaryFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Binary File"), true, FileActionView | FileActionEdit, FileActionView, false, handler,
               fileIcon())
{
}

CFileType::CFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("C source file"), false, kEditOnly, kEditOnly, true, handler, cFileIcon())
{
}

CppFileType::CppFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("C++ source file"), false, kEditOnly, kEditOnly, true, handler, cppFileIcon())
{
}

HFileType::HFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("C include file"), false, kEditOnly, kEditOnly, true, handler, headerFileIcon())
{
}

AsmFileType::AsmFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Assembly source file"), false, kEditOnly, kEditOnly, true, handler, assemblyFileIcon())
{
}

IncFileType::IncFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Assembly include file"), false, kEditOnly, kEditOnly, true, handler, includeFileIcon())
{
}

PackageFileType::PackageFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Package file"), false, FileActionView, FileActionView, true, handler, fileIcon())
{
}

// Each extension gets an object of its own, even where several share a class.
void registerMainWindowFileTypes(RezovoWindow* window)
{
    window->registerFileType(QStringLiteral("qvProject"), new ProjectFileType(window));
    window->registerFileType(QStringLiteral("wqp"), new ProjectFileType(window));
    window->registerFileType(QStringLiteral("htm"), new HtmlFileType(window));
    window->registerFileType(QStringLiteral("html"), new HtmlFileType(window));
    window->registerFileType(QStringLiteral("js"), new JavaScriptFileType(window, window));
    window->registerFileType(QStringLiteral("bin"), new BinaryFileType(window));
    window->registerFileType(QStringLiteral("xml"), new FileType(QStringLiteral("XML File"), false, FileActionEdit,
                                                                 FileActionEdit, true, window, fileIcon()));
    window->registerFileType(QStringLiteral("c"), new CFileType(window));
    // Without C++ support these extensions stay unregistered here, while "c" and "h" are
    // registered either way.
    if (cppSupportEnabled()) {
        for (const char* extension : {"cpp", "cxx", "cc"})
            window->registerFileType(QString::fromLatin1(extension), new CppFileType(window));
        for (const char* extension : {"hxx", "hpp", "hh"})
            window->registerFileType(QString::fromLatin1(extension), new HFileType(window));
    }
    window->registerFileType(QStringLiteral("h"), new HFileType(window));
    for (const char* extension : {"s", "S", "asm"})
        window->registerFileType(QString::fromLatin1(extension), new AsmFileType(window));
    window->registerFileType(QStringLiteral("inc"), new IncFileType(window));
    window->registerFileType(QStringLiteral("qvPackage"), new PackageFileType(window));
    window->registerFileType(QStringLiteral("qvArchive"), new PackageFileType(window));
    // An empty extension means that the build adds none; otherwise its files are treated as
    // assembly source.
    const QString extra = QString::fromUtf8(extraAssemblerExtension());
    if (!extra.isEmpty())
        window->registerFileType(extra, new AsmFileType(window));
}
