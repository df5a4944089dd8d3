// Document commands of the main window: opening files by type, the editor
// lists, locating bookmarks, reporting errors, new documents, editor
// notifications and the file types' actions.

#include "MainWindowFileTypes.h"
#include "OptionalConnection.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/DocumentFactories.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/BuildIdentity.h"
#include "gui/commands/ProxyAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "images/Pixmaps.h"
#include "objfile/LoadFileReaders.h"
#include "project/model/ProjectSystem.h"
#include "qtx/HostDesktop.h"
#include "qtx/RunCommand.h"
#include "script/host/ScriptSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <cctype>
#include <cstring>

namespace {

// Set while a solution is opened through openSolution or a file type's load.
bool openingSolution = false;

// Sets the flag for one scope, so it is cleared on an early return or an exception as well. The
// destructor clears it outright instead of restoring an earlier value, so two guards must not
// nest; openSolution tests the flag first.
struct OpeningSolution {
    OpeningSolution() { openingSolution = true; }
    ~OpeningSolution() { openingSolution = false; }
};

// Numbers for untitled documents, raised before use, so the first is 1. They only rise while the
// program runs: closing File2.txt does not free the 2.
int untitledTextCount = 0;
int untitledBinaryCount = 0;

// Only tells the user; the caller decides about focus and returns null itself.
void warnOtherEditor(QWidget* parent, const Path& path)
{
    showRezovoMessageBox(2, parent, QString(), QStringLiteral("Cannot open ") + path.fileName(),
                         QStringLiteral("The file is open in another type of editor.  Files can only be opened as\n"
                                        "one type at a time. Close the existing editor and try again."),
                         1);
}

// Adds the caret's place to the file history. A bookmark that carries no path gets the document's
// own, since an entry without one could not be located later.
void recordInFileHistory(CodeDocument* code)
{
    if (!g_fileHistory || !code)
        return;
    Bookmark caret = code->caretBookmark();
    if (caret.path.isEmpty())
        caret.path = code->path().toString();
    g_fileHistory->addItem(caret);
}

// Whether the text names something other than a local file: it starts with
// a scheme of two or more characters other than "file".
bool isRemoteLocation(const QString& text)
{
    // The limit of 2 covers three local cases at once: no colon (-1), a leading colon (0) and a
    // drive letter, as in "C:/a.c" (1).
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return false;
    for (int i = 0; i < colon; ++i) {
        const QChar c = text.at(i);
        const bool schemeChar = c.isLetter() || (i > 0 && (c.isDigit() || c == '+' || c == '-' || c == '.'));
        // isLetter also accepts letters outside ASCII, which no scheme may contain, hence the
        // extra test on the code.
        if (!schemeChar || c.unicode() > 127)
            return false;
    }
    return text.left(colon).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

} // namespace

// Connects by name only if both ends exist and declare the members. Widgets made through the
// factories need not have every signal, and a plain string connect would print a warning for each
// one missing.
void connectOptional(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    // Callers pass tool windows and the status bar without testing them, so null at either end
    // simply means no connection.
    if (!sender || !receiver)
        return;
    // The meta-object stores signatures in normalized form, so "note(const QString &)" has to
    // become "note(QString)" before the lookup can match.
    const QByteArray signalName = QMetaObject::normalizedSignature(signal);
    const QByteArray slotName = QMetaObject::normalizedSignature(slot);
    if (sender->metaObject()->indexOfSignal(signalName.constData()) < 0)
        return;
    if (receiver->metaObject()->indexOfSlot(slotName.constData()) < 0 &&
        receiver->metaObject()->indexOfSignal(slotName.constData()) < 0)
        return;
    // The leading digit is what the SIGNAL and SLOT macros would put there. UniqueConnection keeps
    // a second call for the same pair from delivering each signal twice.
    QObject::connect(sender, QByteArray(QByteArray::number(QSIGNAL_CODE) + signalName).constData(), receiver,
                     QByteArray(QByteArray::number(QSLOT_CODE) + slotName).constData(), Qt::UniqueConnection);
}

// Opening.

Edit* RezovoWindow::openFile(const Path& filename, Edit::ModState modstate)
{
    // A registered type decides for itself how to open the file and returns no editor, so the
    // editor is looked up by path afterwards. The result is null if the type opened no editor for
    // that path. The modstate argument counts only in the text fallback below.
    if (FileType* type = lookupFileType(filename)) {
        type->openDefault(filename, nullptr);
        return findCodeEditByPath(filename.toString());
    }
    return openTextFile(filename, modstate);
}

void RezovoWindow::openFile(const Path& fileName, const QString& editor)
{
    // The editor is chosen by its exact displayed name. Any other text, the empty string included,
    // falls to the last branch, where the file type decides.
    if (editor == QLatin1String("Text Editor"))
        openTextFile(fileName, Edit::Editable);
    else if (editor == QLatin1String("Binary Editor"))
        openBinaryFile(fileName, Edit::Editable);
    else if (editor == QLatin1String("Web Browser"))
        externalBrowserShowURL(QStringLiteral("file://") + fileName.toString());
    else if (editor == QLatin1String("Run File"))
        runFile(fileName);
    else
        openFile(fileName);
}

// Returns the editor already open on the file or loads a new one. The result is null if another
// kind of editor holds the file, no text editor can be created or the load fails. For an editor
// already open, only focus and history change: modstate, codec, pixmap and group are ignored.
CodeDocument* RezovoWindow::openTextFile(const Path& filename, Edit::ModState modstate, const QString& codecName,
                                         const QPixmap& pixmap, WindowGroup* wg)
{
    if (Edit* open = findCodeEditByPath(filename.toString())) {
        auto* code = dynamic_cast<CodeDocument*>(open);
        if (!code) {
            warnOtherEditor(this, filename);
            focusWindow(open->editWidget());
            return nullptr;
        }
        // An editor that is closing still answers to its path but is about to go, so it is passed
        // over and a fresh one is made below.
        if (!code->isClosing()) {
            focusWindow(code->editWidget());
            recordInFileHistory(code);
            return code;
        }
    }
    // The search above compares path(), this one effectivePath(), so an editor kept under another
    // path can still stand for this file in the debugged project. Its alternate path is set to its
    // own path before the new editor is created.
    if (CodeDocument* debugEditor = findDebugSourceEditor(filename))
        debugEditor->setAlternatePath(debugEditor->path());

    // The codec comes from the argument first, then from the project element for this file, and is
    // "Default" when neither supplies one.
    QString codec = codecName;
    if (codec.isEmpty()) {
        codec = QStringLiteral("Default");
        if (g_projectSystem && g_projectSystem->hasSolution()) {
            ProjectElement* element = g_projectSystem->findElementByPath(g_projectSystem->solutionElement,
                                                                         buildConfiguration(), filename.toString());
            if (element)
                codec = g_projectSystem->fileCodec(element);
        }
    }

    Edit* created = createDocument(QString::fromLatin1(DocumentKinds::Text), this);
    auto* code = dynamic_cast<CodeDocument*>(created);
    // The factory may return nothing or a document that is not a CodeDocument. In the second case
    // its widget has no other owner yet and is deleted here.
    if (!code) {
        if (created && created->editWidget())
            delete created->editWidget();
        if (m_statusBar)
            m_statusBar->error(QStringLiteral("No text editor is available to open ") + filename.fileName());
        return nullptr;
    }
    QWidget* widget = code->editWidget();
    // Closing the widget destroys it, so nothing else may delete an open editor or keep a raw
    // pointer to it; the window's lists hold QPointer for that reason.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    // Loading comes before addEditor, so a failed load leaves no list entry, connection or tab
    // behind, and deleting the widget is enough.
    if (!code->load(filename, codec)) {
        delete widget;
        return nullptr;
    }
    // The icon falls back in steps: the caller's pixmap, the one for the file type, then the
    // general file icon. onFileEdit passes a null pixmap when it has no type, which starts the
    // search here.
    QPixmap icon = pixmap;
    if (icon.isNull())
        icon = fileTypePixmap(m_fileTypes, filename);
    if (icon.isNull() && fileIcon())
        icon = *fileIcon();
    widget->setWindowIcon(QIcon(icon));
    code->setReadOnly(modstate, true);
    code->refreshDiagnosticMarks();
    addEditor(code, wg);
    focusWindow(widget);
    recordInFileHistory(code);
    // A file opened in the middle of a debug session gets the debugger's name for it as its
    // alternate path, unless loading has already given it one.
    if ((m_state == Running || m_state == Stopped) && !code->hasAlternatePath())
        code->setAlternatePath(Path(debugFileNameForPath(code->path().toString())));
    return code;
}

// The binary counterpart of openTextFile, with the same rule of one editor type per file. It
// returns null on a clash, when no binary editor can be created or when the load fails.
Edit* RezovoWindow::openBinaryFile(const Path& filename, Edit::ModState modstate, const QPixmap& pixmap,
                                   WindowGroup* wg)
{
    if (Edit* open = findCodeEditByPath(filename.toString())) {
        // The class is tested by name through the meta-object, so subclasses of BinaryEdit count
        // as well.
        if (open->editWidget() && open->editWidget()->inherits("BinaryEdit")) {
            focusWindow(open->editWidget());
            return open;
        }
        // A text editor that is already closing does not block the file. Any other editor does,
        // and unlike in openTextFile it is not brought to the front.
        if (!dynamic_cast<CodeDocument*>(open) || !static_cast<CodeDocument*>(open)->isClosing()) {
            warnOtherEditor(this, filename);
            return nullptr;
        }
    }
    Edit* binary = createBinaryEdit();
    if (!binary)
        return nullptr;
    QWidget* widget = binary->editWidget();
    // createBinaryEdit has already listed and connected the widget. Deleting it turns its QPointer
    // entry null and sends destroyed to editorDestroyed.
    if (!binary->load(filename)) {
        delete widget;
        return nullptr;
    }
    QPixmap icon = pixmap;
    if (icon.isNull() && binaryFileIcon())
        icon = *binaryFileIcon();
    widget->setWindowIcon(QIcon(icon));
    binary->setReadOnly(modstate, true);
    addEditor(binary, wg);
    focusWindow(widget);
    return binary;
}

// Creates, connects and lists a binary editor that has no content, name or group yet. Callers load
// or name it and then pass it to addEditor, which supplies the rest.
Edit* RezovoWindow::createBinaryEdit()
{
    Edit* binary = createDocument(QString::fromLatin1(DocumentKinds::Binary), this);
    if (!binary || !binary->editWidget()) {
        if (m_statusBar)
            m_statusBar->error(QStringLiteral("No binary editor is available"));
        return nullptr;
    }
    QWidget* widget = binary->editWidget();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    connectOptional(widget, "editorFocused()", this, "editorFocused()");
    connectOptional(widget, "finished()", this, "updateEditInfo()");
    connectOptional(widget, "renamed(Edit*)", this, "editorRenamed(Edit*)");
    connectOptional(widget, "saved(Edit*)", this, "editorSaved(Edit*)");
    connect(widget, &QObject::destroyed, this, &RezovoWindow::editorDestroyed, Qt::UniqueConnection);
    m_otherEditors.append(widget);
    return binary;
}

// Puts an editor into its list, wires its signals, places it in a window group and focuses it. The
// path should be set by then, since the window's actions are refreshed for the editor at the end.
void RezovoWindow::addEditor(Edit* editor, WindowGroup* group)
{
    if (!editor || !editor->editWidget())
        return;
    QWidget* widget = editor->editWidget();
    // The dynamic type picks the list. The searches that return a CodeDocument look only through
    // m_codeEditors.
    const bool code = dynamic_cast<CodeDocument*>(editor) != nullptr;
    QList<QPointer<QWidget>>& list = code ? m_codeEditors : m_otherEditors;
    bool held = false;
    // A widget from createBinaryEdit is already in m_otherEditors, so it is searched for first to
    // avoid a duplicate entry.
    for (const QPointer<QWidget>& entry : qAsConst(list))
        held = held || entry == widget;
    if (!held)
        list.append(widget);
    connect(widget, &QObject::destroyed, this, &RezovoWindow::editorDestroyed, Qt::UniqueConnection);
    if (code) {
        // These links are made by name because the window knows the editor only as a plain
        // QWidget; a signal or slot that is absent is skipped.
        connectOptional(widget, "error(QString)", m_statusBar, "error(QString)");
        connectOptional(widget, "message(QString)", m_statusBar, "showMessage(QString)");
        connectOptional(widget, "note(QString)", m_statusBar, "note(QString)");
        connectOptional(widget, "finished()", this, "updateEditInfo()");
        QWidget* outline = toolWindow(QString::fromLatin1(ToolWindowRoles::Outline));
        connectOptional(widget, "finished()", outline, "editingFinished()");
        connectOptional(widget, "saved(Edit*)", outline, "editorSaved(Edit*)");
        // The one link here that runs toward the editor: changed settings reach every open code
        // editor that has the slot.
        connectOptional(environmentSettings(), "settingChanged(QString)", widget, "settingChanged(QString)");
        connectOptional(widget, "dataTipRequested(CodeDocument*,int,QString)", this,
                        "dataTipRequested(CodeDocument*,int,QString)");
        connectOptional(widget, "marginTipRequested(CodeDocument*,int)", this, "marginTipRequested(CodeDocument*,int)");
        connectOptional(widget, "editorFocused()", this, "editorFocused()");
        connectOptional(widget, "renamed(Edit*)", this, "editorRenamed(Edit*)");
        connectOptional(widget, "saved(Edit*)", this, "editorSaved(Edit*)");
        connectOptional(widget, "help(QString)", toolWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser)),
                        "showHelpOnKeyword(QString)");
        connectOptional(widget, "numberOfLinesChanged(int,int)", this, "editorLinesChanged(int,int)");
        // Cut and copied text both go to the clipboard ring. Without that tool window the pointer
        // is null and both links are skipped.
        QWidget* ring = toolWindow(QString::fromLatin1(ToolWindowRoles::ClipboardRing));
        connectOptional(widget, "textCut(QString)", ring, "addClipboardItem(QString)");
        connectOptional(widget, "textCopied(QString)", ring, "addClipboardItem(QString)");
    }
    ++m_editorChangeCount;
    // The caller's group wins over the default one. With neither, the editor is still listed and
    // connected but gets no tab.
    WindowGroup* target = group ? group : defaultEditorGroup();
    if (target)
        target->addWindow(widget, WindowGroup::ShowFocus);
    focusWindow(widget);
    refreshWindowActions(editor);
}

// Searches code editors before the others and returns the first match. Editors that are closing
// are returned too, so callers that open files test isClosing themselves.
Edit* RezovoWindow::findCodeEditByPath(const QString& path) const
{
    const Path wanted(path);
    for (const QList<QPointer<QWidget>>* list : {&m_codeEditors, &m_otherEditors}) {
        for (const QPointer<QWidget>& widget : *list) {
            Edit* edit = editOf(widget);
            if (edit && edit->path() == wanted)
                return edit;
        }
    }
    return nullptr;
}

CodeDocument* RezovoWindow::findDebugSourceEditor(const Path& path) const
{
    // The const_cast is needed because debuggedProjectName is not a const method.
    const QString project = const_cast<RezovoWindow*>(this)->debuggedProjectName();
    for (const QPointer<QWidget>& widget : m_codeEditors) {
        CodeDocument* code = codeDocumentOf(widget);
        // Both path and project must match, since one source file can be open for several
        // projects.
        if (code && code->effectivePath() == path && code->projectTag() == project)
            return code;
    }
    return nullptr;
}

// Compares plain text, not whole path components: the suffix "main.c" also finds "/src/domain.c".
// The first match in list order wins.
CodeDocument* RezovoWindow::findCodeEditByPathSuffix(const QString& suffix) const
{
    for (const QPointer<QWidget>& widget : m_codeEditors) {
        CodeDocument* code = codeDocumentOf(widget);
        if (code && code->path().toString().endsWith(suffix))
            return code;
    }
    return nullptr;
}

// Accepts an equal path or a path that ends in the given one. List order decides, so an earlier
// suffix match is returned before a later exact one; findCodeEdit accepts exact matches only.
CodeDocument* RezovoWindow::findCodeEditByPathAndKind(const Path& path, int kind) const
{
    for (const QPointer<QWidget>& widget : m_codeEditors) {
        CodeDocument* code = codeDocumentOf(widget);
        if (code && code->editorKind() == kind &&
            (code->path() == path || code->path().toString().endsWith(path.toString())))
            return code;
    }
    return nullptr;
}

CodeDocument* RezovoWindow::findCodeEdit(const Path& path, int kind) const
{
    for (const QPointer<QWidget>& widget : m_codeEditors) {
        CodeDocument* code = codeDocumentOf(widget);
        if (code && code->editorKind() == kind && code->path() == path)
            return code;
    }
    return nullptr;
}

// A file counts as text until a byte outside the allowed set turns up. Empty files, files that
// cannot be opened and files whose reading fails partway therefore also give true.
bool RezovoWindow::isTextFile(const Path& path)
{
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // The locale's classes once per file, then one lookup a byte; words of
    // eight plain printable ASCII bytes pass without the lookups.
    bool allowed[256];
    // 10 and 13 are line feed and carriage return, 26 is the Ctrl-Z that ended DOS text files.
    // Bytes above 127 depend on the current C locale, and a zero byte marks the file as binary.
    for (int c = 0; c < 256; ++c)
        allowed[c] = c == 10 || c == 13 || c == 26 || std::isprint(c) || std::isspace(c);
    // The word test below takes 0x20 to 0x7e as allowed without looking them up, so it is used
    // only if the locale agrees on every one of them.
    bool plainPrintable = true;
    for (int c = 0x20; c < 0x7f; ++c)
        plainPrintable = plainPrintable && allowed[c];
    // ones holds 0x01 in each byte and highs holds 0x80, so multiplying ones by a value copies
    // that value into all eight bytes.
    constexpr quint64 ones = ~quint64(0) / 255;
    constexpr quint64 highs = ones * 128;
    auto scan = [&](const char* bytes, qint64 size) {
        qint64 i = 0;
        if (plainPrintable) {
            for (; i + 8 <= size; i += 8) {
                quint64 word;
                // memcpy reads the word at any alignment, where a pointer cast would be undefined
                // behaviour.
                std::memcpy(&word, bytes + i, 8);
                // Sets the top bit of bytes under 0x20: 0x1f - 0x20 wraps to 0xff and keeps the
                // bit, while 0x41 gives 0x21 and does not. Masking with ~word leaves out bytes
                // from 0x80 up, which the next line catches.
                const quint64 below = (word - ones * 0x20) & ~word & highs;
                // Adding 1 carries 0x7f to 0x80 but leaves 0x7e at 0x7f, and or-ing in the word
                // flags bytes that already had the top bit.
                const quint64 above = ((word + ones * (127 - 0x7e)) | word) & highs;
                // The flags may also mark some allowed bytes above a flagged
                // one; each flagged byte is looked up.
                for (quint64 flagged = below | above; flagged; flagged &= flagged - 1) {
                    // Each flag is the top bit of its byte, so bit 23 leads to byte 2, counting
                    // from the low end as a little-endian load does. A tab is flagged as below
                    // 0x20 but passes here because isspace accepts it.
                    if (!allowed[static_cast<unsigned char>(bytes[i + __builtin_ctzll(flagged) / 8])])
                        return false;
                }
            }
        }
        // Takes the last bytes that do not fill a word, or the whole block when the word test is
        // switched off.
        for (; i < size; ++i) {
            if (!allowed[static_cast<unsigned char>(bytes[i])])
                return false;
        }
        return true;
    };
    // Read, not mapped: page faults cost more than the copy.
    thread_local static char buffer[1 << 18];
    for (;;) {
        // Bytes are judged one by one, so it does not matter where a block ends, and a binary file
        // is usually settled in the first block.
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got <= 0)
            return true;
        if (!scan(buffer, got))
            return false;
    }
}

// Goes by the name alone and is case-sensitive: "a.obj" matches, "A.OBJ" does not. locateBookmark
// uses it to keep such files out of the text editor.
bool RezovoWindow::isObjectOrExecutableFile(const QString& path)
{
    for (const char* extension : {".o", ".wqo", ".obj", ".elf", ".wqx", ".exe", ".a", ".wqa", ".lib"}) {
        if (path.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

// False means the file was not handed over, either because no editor is set or because it failed
// to start. Only the second case shows a message.
bool RezovoWindow::openWithExternalEditor(const Path& filename)
{
    EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("Environment/Project Explorer/External Editor"));
    const QString command = setting ? setting->propertyValue() : QString();
    // simplified serves only this test, so a setting of blanks counts as none. The command itself
    // is passed on as stored, and spaces inside it stay part of the program's name.
    if (command.simplified().isEmpty())
        return false;
    // The setting names the program; the file is its one argument, never
    // read by a shell.
    if (runCommand(QStringList{command, filename.toString()}, false, QString()) == -1) {
        showRezovoMessageBox(
            2, this, QString(), QStringLiteral("Cannot start external editor"),
            QStringLiteral("The external editor '") + command + QStringLiteral("' could not be started."), 1);
        return false;
    }
    return true;
}

// Uses the same blank test as openWithExternalEditor, so the two agree on whether an editor is
// set.
bool RezovoWindow::externalEditorSpecified() const
{
    EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("Environment/Project Explorer/External Editor"));
    return setting && !setting->propertyValue().simplified().isEmpty();
}

void RezovoWindow::editFile(const Path& file, bool update)
{
    (void)update;
    // A file without a registered type is left alone; there is no fallback to the text editor as
    // in openFile.
    if (FileType* type = lookupFileType(file))
        type->edit(file, nullptr);
}

void RezovoWindow::runFile(const Path& file)
{
    if (FileType* type = lookupFileType(file)) {
        type->run(file, nullptr);
        return;
    }
    showRezovoMessageBox(3, this, QStringLiteral("Script System"), QStringLiteral("Can't run script"),
                         QStringLiteral("No script engine registered to run '%1'.").arg(file.toString()), 1);
}

// Runs the text passed in, not the file's content on disk. The path only selects the engine by its
// extension.
void RezovoWindow::runScript(const Path& file, const QString& text)
{
    const QString name = file.toString();
    if (name.endsWith(QLatin1String(".js")) || name.endsWith(QLatin1String(".fs"))) {
        if (scriptSystem)
            scriptSystem->runScript(text, true, QString(), QString());
        return;
    }
    emit message(QStringLiteral("No script engine registered for this file"));
}

void RezovoWindow::openSolution(const QString& path)
{
    // Loading may lead back here, for instance through a file type's load. Such a nested request
    // is dropped, which also keeps the guard from being cleared too early.
    if (openingSolution)
        return;
    OpeningSolution guard;
    loadSolution(path);
}

bool RezovoWindow::isLoadingSolution()
{
    return openingSolution;
}

// Takes the message as a file path: solutions are opened, packages installed, and other files go
// by their type. The window comes to the front in every case.
void RezovoWindow::handleMessage(const QString& message)
{
    const QString suffix = QFileInfo(message).completeSuffix();
    auto is = [&suffix](const char* name) { return suffix.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("qvProject") || is("wqp")) {
        openSolution(message);
    } else if (is("qvPackage") || is("wqq")) {
        services().packages()->installPackageFile(message, QFileInfo(message).baseName(), true);
    } else {
        FileType* type = lookupFileType(Path(message));
        // Only types whose default action is exactly editing are opened here; a file of any other
        // type just raises the window.
        if (type && type->defaultActions() == FileActionEdit)
            openFile(Path(message));
    }
    // show alone would leave a minimized window minimized. Clearing just this one flag keeps a
    // maximized window maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Cancelling either file dialog ends the command before anything is loaded.
void RezovoWindow::binaryCompare()
{
    const QString first = QFileDialog::getOpenFileName(this);
    if (first.isEmpty())
        return;
    const QString second = QFileDialog::getOpenFileName(this);
    if (second.isEmpty())
        return;
    BinaryLoadFile firstFile(QFile::encodeName(first).constData());
    BinaryLoadFile secondFile(QFile::encodeName(second).constData());
    firstFile.load();
    secondFile.load();
    // The sections come from the two load files, which must outlive the dialog. exec returns only
    // when it is closed, so both are still alive on the stack.
    VerifyDiffDialog dialog(first, firstFile.sections(), second, secondFile.sections(), 8, this);
    dialog.exec();
}

// Adds the path to an editor's line change and passes it on to the objects that follow file
// positions. It relies on sender(), so it works only as a slot of the editor's widget.
void RezovoWindow::editorLinesChanged(int line, int delta)
{
    auto* widget = qobject_cast<QWidget*>(sender());
    CodeDocument* code = codeDocumentOf(widget);
    if (code && m_codeEditors.contains(widget))
        emit fileLinesChanged(code->path(), line, delta);
}

// Locating and reporting.

CodeDocument* RezovoWindow::locateTextEditor(const Path& filename, int x, int y)
{
    CodeDocument* code = openTextFile(filename, Edit::Editable, QString(), QPixmap(), nullptr);
    // Lines and columns count from 1 here: y of 0 or less leaves the caret where it is, and x of 0
    // or less keeps its present column. Note that moveCaretTo takes the line first.
    if (code && y > 0) {
        code->beginEdit();
        code->moveCaretTo(y, x > 0 ? x : code->caretColumn());
        code->endEdit();
    }
    return code;
}

bool RezovoWindow::openFileAtCaret(const QString& path, int line, int column)
{
    CodeDocument* code = openTextFile(Path(path), Edit::Editable, QString(), QPixmap(), nullptr);
    if (!code)
        return false;
    if (line >= 0) {
        code->beginEdit();
        code->moveCaretTo(line + 1, column < 0 ? 0 : column);
        code->endEdit();
    }
    return true;
}

// Shows a bookmark in one of three places: the browser for remote addresses, solutions and pages,
// the text editor for existing files, and the status bar for the rest.
void RezovoWindow::locateBookmark(const Bookmark& mark)
{
    const QString path = mark.path;
    const QString suffix = QFileInfo(path).suffix();
    const bool solution = suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
                          suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0;
    // An HTML file counts as a page only if the mark names no line. With a line, as in an error
    // message, it opens as text.
    const bool page = !path.isEmpty() && mark.line <= 0 &&
                      (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")));
    if (isRemoteLocation(path) || solution || page) {
        focusURL(path);
        updateBrowserActions();
        return;
    }
    const bool exists = !path.isEmpty() && !isObjectOrExecutableFile(path) && QFileInfo(path).isFile();
    if (exists) {
        if (CodeDocument* code = locateTextEditor(Path(path), mark.column, mark.line)) {
            // locateTextEditor has already moved to the line. The mark's column counts from 1 and
            // the cursor's from 0, so column 5 becomes 4, while 0 and a negative length are held
            // at 0.
            code->putCursorOn(mark.column > 0 ? mark.column - 1 : 0, qMax(0, mark.length));
            // Kinds 2 to 5 are those the status bar below reports as note, warning or error; for
            // them a tip still on screen is hidden.
            if (mark.kind >= 2 && mark.kind <= 5 && services().codeEditor()->tipLabelVisible())
                services().codeEditor()->hideTipLabel();
        }
        return;
    }
    // With no file to open, the title is all that can be shown, and the kind selects how the
    // status bar presents it.
    if (!m_statusBar)
        return;
    switch (mark.kind) {
    case 1:
        m_statusBar->find(mark.title);
        break;
    case 2:
        m_statusBar->note(mark.title);
        break;
    case 3:
        m_statusBar->warning(mark.title);
        break;
    case 4:
    case 5:
        m_statusBar->error(mark.title);
        break;
    default:
        m_statusBar->showMessage(mark.title);
        break;
    }
}

void RezovoWindow::displayError(const QString& reason)
{
    EnvironmentPropertyValue* mode = windowSetting(QStringLiteral("Environment/Error Display Mode"));
    // isVisibleTo asks whether the bar would show along with the window, so it also holds while
    // the window itself is hidden. If the bar is absent or hidden, or the mode is missing or 0,
    // the message box is used.
    if (m_statusBar && m_statusBar->isVisibleTo(this) && mode && mode->intValue() != 0) {
        // The bar has one line, so paragraph tags become spaces: "a<p>b" reads "a b". The copy is
        // needed because replace changes the string in place.
        QString text = reason;
        m_statusBar->error(text.replace(QLatin1String("<p>"), QLatin1String(" ")));
        return;
    }
    showRezovoMessageBox(3, this, QString(), QStringLiteral("Error reported"), reason, 1);
}

void RezovoWindow::connectMessageSource(QObject* object, const QString& name, QObject* extra)
{
    if (!object)
        return;
    auto* output = outputWindow();
    // The output window keeps no extra object with its panes.
    (void)extra;
    // Only a widget can be shown as a pane; any other object is still connected below.
    // isWidgetType is what makes the static_cast valid.
    if (output && object->isWidgetType())
        output->addPane(name, static_cast<QWidget*>(object));
    connectMessageSource(object);
    connectOptional(this, "fileLinesChanged(Path,int,int)", object, "fileLinesChanged(Path,int,int)");
}

void RezovoWindow::connectBookmarkSource(QObject* object, const QString& name)
{
    (void)name;
    if (!object)
        return;
    // The first two links bring the object's bookmarks and messages to the window; the last sends
    // line changes back, so that it can move its bookmarks as files are edited.
    connectOptional(object, "locateBookmark(Bookmark)", this, "locateBookmark(Bookmark)");
    connectOptional(object, "message(QString)", this, "showMessage(QString)");
    connectOptional(this, "fileLinesChanged(Path,int,int)", object, "fileLinesChanged(Path,int,int)");
}

void RezovoWindow::sourceBreakpointStateChanged(const Path& filename, int line)
{
    (void)filename;
    (void)line;
    // The file and line are not used: marks are cleared and a repaint is requested in every open
    // code editor, whichever one the breakpoint is in.
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors)) {
        if (CodeDocument* code = codeDocumentOf(widget)) {
            code->clearBreakpointMarks();
            widget->update();
        }
    }
}

// New documents.

CodeDocument* RezovoWindow::newTextEditor(const QString& pattern)
{
    Edit* created = createDocument(QString::fromLatin1(DocumentKinds::Text), this);
    auto* code = dynamic_cast<CodeDocument*>(created);
    if (!code) {
        if (created && created->editWidget())
            delete created->editWidget();
        if (m_statusBar)
            m_statusBar->error(QStringLiteral("No text editor is available"));
        return nullptr;
    }
    // The number rises with each document, even if the pattern has no %1 to show it, and all
    // patterns share it. After two new files, "File%1.txt" gives "File3.txt".
    const QString name = QString(pattern).replace(QLatin1String("%1"), QString::number(++untitledTextCount));
    QWidget* widget = code->editWidget();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    // The path is just the bare name, with nothing read from disk. It is set before addEditor so
    // that the editor joins the window already named.
    code->setPath(Path(name), false);
    code->setTitle(name);
    widget->setWindowIconText(name);
    if (fileIcon())
        widget->setWindowIcon(QIcon(*fileIcon()));
    addEditor(code, nullptr);
    focusWindow(widget);
    updateEditInfo(code);
    return code;
}

Edit* RezovoWindow::newBinaryEditor()
{
    Edit* binary = createBinaryEdit();
    if (!binary)
        return nullptr;
    const QString name = QStringLiteral("Binary%1.bin").arg(++untitledBinaryCount);
    QWidget* widget = binary->editWidget();
    // A binary editor need not be a CodeDocument. Otherwise the name goes to the widget's "path"
    // property, which is set by name without knowing the class.
    if (auto* document = dynamic_cast<CodeDocument*>(binary))
        document->setPath(Path(name), false);
    else
        widget->setProperty("path", name);
    widget->setWindowTitle(name);
    widget->setWindowIconText(name);
    if (binaryFileIcon())
        widget->setWindowIcon(QIcon(*binaryFileIcon()));
    addEditor(binary, nullptr);
    focusWindow(widget);
    updateEditInfo(binary);
    return binary;
}

QWidget* RezovoWindow::newBinaryDocument()
{
    Edit* binary = newBinaryEditor();
    return binary ? binary->editWidget() : nullptr;
}

QWidget* RezovoWindow::newTextDocument(const QString& name, const QStringList& lines)
{
    // The name serves as a pattern, so a %1 in it is replaced by the next untitled number.
    CodeDocument* code = newTextEditor(name);
    if (!code)
        return nullptr;
    code->setLines(lines);
    code->documentStart();
    return code->editWidget();
}

void RezovoWindow::newBlankFile()
{
    newTextEditor(QStringLiteral("File%1.txt"));
}

void RezovoWindow::pasteNewDocument()
{
    CodeDocument* code = newTextEditor(QStringLiteral("File%1.txt"));
    if (!code)
        return;
    // paste is called by name on the widget, which must declare it as a slot or invokable method.
    // Both live in the GUI thread, so it has run before documentStart is called.
    QMetaObject::invokeMethod(code->editWidget(), "paste");
    code->documentStart();
}

void RezovoWindow::pasteText(const QString& text)
{
    CodeDocument* code = escapeTargetEditor();
    // Windows line ends become single line feeds: "a\r\nb" is inserted as "a\nb". Without a target
    // editor the text is dropped.
    if (code)
        code->insertMultilineText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// The editor that Escape and pasted text go to.
CodeDocument* RezovoWindow::escapeTargetEditor() const
{
    // A focused CodeEdit comes first, even if it is not the current editor. Next are the current
    // code editor, any other proxy target that holds a code document, and finally the default
    // group's current window.
    QWidget* proxy = ProxyAction::proxyTarget();
    if (proxy && proxy->inherits("CodeEdit"))
        if (CodeDocument* code = codeDocumentOf(proxy))
            return code;
    if (CodeDocument* current = currentCodeEdit())
        return current;
    if (CodeDocument* code = codeDocumentOf(proxy))
        return code;
    return codeDocumentOf(defaultEditorGroup() ? defaultEditorGroup()->currentWindow() : nullptr);
}

// Editor notifications and file-type actions.

void RezovoWindow::editorFocused()
{
    // sender() is null when this is called directly instead of by a signal, and then nothing
    // happens. Otherwise the overload that takes an Edit does the work.
    auto* widget = qobject_cast<QWidget*>(sender());
    if (!widget)
        return;
    editorFocused(editOf(widget));
}

void RezovoWindow::editorRenamed(Edit* editor)
{
    if (editor && editor->editWidget())
        editor->editWidget()->setWindowTitle(editor->path().fileName());
}

void RezovoWindow::editorSaved(Edit* editor)
{
    if (!editor)
        return;
    ProjectExplorerService* explorer = services().projectExplorer();
    // A saved solution file leads to a project check only while nothing is being debugged and no
    // target is connected. At other times it is announced through fileSaved like any other file;
    // one save never does both.
    if (g_projectSystem && g_projectSystem->hasSolution() && explorer->isSolutionFile(editor->path()) &&
        m_state == Idle && !targetConnected()) {
        // The check waits for the next turn of the event loop, so the editor's save has returned
        // first. With the window as context, it is dropped if the window is destroyed before then.
        QTimer::singleShot(0, this, [] { services().projectExplorer()->checkProjectChanged(); });
        return;
    }
    emit fileSaved(editor->path());
}

bool RezovoWindow::onFileView(FileType* type, const Path& path, ProjectElement* element)
{
    // typeid matches this exact class, so a type derived from PackageFileType goes to the editor
    // instead. Viewing a package means installing it.
    if (type && typeid(*type) == typeid(PackageFileType)) {
        services().packages()->installPackageFile(path.toString(), path.baseName(false), true);
        return true;
    }
    return onFileEdit(type, path, element);
}

// Opens the file in the editor its type calls for, as text when there is no type. True means an
// editor is now open on the file.
bool RezovoWindow::onFileEdit(FileType* type, const Path& path, ProjectElement* element)
{
    (void)element;
    const QPixmap icon = type ? type->pixmap() : QPixmap();
    if (type && type->binary())
        return openBinaryFile(path, Edit::Editable, icon, nullptr) != nullptr;
    return openTextFile(path, Edit::Editable, QString(), icon, nullptr) != nullptr;
}

bool RezovoWindow::onFileLoad(FileType* type, const Path& path, ProjectElement* element)
{
    (void)element;
    // Only the exact ProjectFileType is handled; false tells the caller that nothing was loaded.
    if (!type || typeid(*type) != typeid(ProjectFileType))
        return false;
    // openSolution reports nothing back, so true means the request was passed on, not that the
    // solution loaded.
    loadSolutionFile(path);
    return true;
}

void RezovoWindow::loadSolutionFile(const Path& file)
{
    openSolution(file.toString());
}

// The answer depends only on whether a project element was given; type and path play no part.
bool RezovoWindow::onFileRun(FileType* type, const Path& path, ProjectElement* element)
{
    (void)type;
    (void)path;
    return element != nullptr;
}

bool RezovoWindow::onFileCompile(FileType* type, const Path& path, ProjectElement* element)
{
    (void)type;
    (void)path;
    return element != nullptr;
}

bool RezovoWindow::onFileBuild(FileType* type, const Path& path, ProjectElement* element)
{
    (void)type;
    (void)path;
    return element != nullptr;
}
