/*
 * Turns the state of a main window into an XML document and back. document() builds the tree from
 * the session objects, the editors found in window groups and the window's own properties, and
 * write() hands it to the atomic save. read() checks the file and passes its text to restore(),
 * which resets the session objects before it parses, then restores them, then the window's
 * properties, and opens the editors last. Both directions must agree on the element names, the
 * attribute names and the folder that relative paths start from.
 */
#include "SessionFile.h"

#include "RezovoWindow.h"
#include "app/services/CodeDocument.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/WindowGroup.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "qtx/AtomicSave.h"
#include "qtx/Path.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPointer>

namespace SessionFile {

namespace {

// A session file larger than this is not a session file; reading stops.
constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;
// Records past this many are ignored, so a hostile file opens no flood of editors.
constexpr int MaximumOpenFiles = 1000;

// Turns a property value into attribute text that restoreObjectProperties() can turn back. The
// list "a", "b" becomes "a" and "b" with a line feed between them, and an empty list becomes an
// empty string, which the reader treats as a special case.
QString propertyText(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char('\n'));
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

// A missing attribute or one that is not a number gives 0, so an absent flag reads as off and an
// absent position as the start of the document.
int intAttribute(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

} // namespace

QString fileNameFor(const QString& solutionFile)
{
    // Only the last suffix is dropped, so "a.b.qvProject" gives "a.b.qvSession".
    const QFileInfo info(solutionFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".qvSession");
}

QDomElement saveObjectProperties(QDomDocument& document, QDomElement& parent, const QObject* object,
                                 const char* className)
{
    const QMetaObject* meta = object->metaObject();
    QDomElement element = document.createElement(QString::fromLatin1(meta->className()));
    int first = 0;
    // propertyOffset() is the index of the first property a class declares itself; inherited ones
    // have lower indexes. Starting there leaves out what the base classes of className declare,
    // while properties added by classes derived from it are kept. If className is not among the
    // ancestors, first stays 0 and the inherited properties are considered too.
    for (const QMetaObject* walk = meta; walk; walk = walk->superClass()) {
        if (qstrcmp(walk->className(), className) == 0) {
            first = walk->propertyOffset();
            break;
        }
    }
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A property that cannot be written is left out, since it could not be restored.
        if (property.isStored(object) && property.isReadable() && property.isWritable())
            element.setAttribute(QString::fromLatin1(property.name()), propertyText(property.read(object)));
    }
    parent.appendChild(element);
    return element;
}

void restoreObjectProperties(const QDomElement& element, QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    if (element.isNull() || element.tagName() != QLatin1String(meta->className()))
        return;
    // The walk starts at 0 rather than at a class offset, because the attributes present decide
    // what is set. A property without an attribute keeps its current value.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isStored(object) || !property.isWritable() || !element.hasAttribute(name))
            continue;
        const QString text = element.attribute(name);
        // Splitting an empty string would give a list with one empty entry, so empty text is
        // mapped to an empty list first.
        if (property.type() == QVariant::StringList)
            property.write(object, text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
        else if (property.type() == QVariant::Bool)
            property.write(object, text == QLatin1String("true"));
        else
            property.write(object, QVariant(text));
    }
}

QByteArray document(RezovoWindow* window, const QString& folder)
{
    QDomDocument doc(QStringLiteral("Quandrel_Session_File"));
    QDomElement session = doc.createElement(QStringLiteral("session"));
    doc.appendChild(session);
    const CodeDocument* active = window->activeCodeEdit(true);

    const QMap<QString, SessionObject*>& objects = window->sessionObjects();
    // The map key becomes the tag name, and restore() finds the element again by the same key.
    // Changing a key therefore cuts that object off from sessions already saved.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        QDomElement element = doc.createElement(it.key());
        session.appendChild(element);
        it.value()->saveSession(doc, element, folder);
    }

    QDomElement files = doc.createElement(QStringLiteral("Files"));
    session.appendChild(files);
    QList<Edit*> editors;
    window->collectEditors(editors);
    QList<WindowGroup*> groups;
    // Collects the groups that hold at least one editor with a path, each group once, in the order
    // their first such editor appears.
    for (Edit* editor : editors) {
        WindowGroup* group = window->windowGroupOf(editor->editWidget());
        if (!editor->path().isEmpty() && group && !groups.contains(group))
            groups.append(group);
    }
    for (WindowGroup* group : groups) {
        // Going through the windows of a group, rather than through the editors, writes the
        // records in the order openWindows() gives, and restore() opens them in document order. A
        // window that belongs to no editor is skipped below.
        for (QWidget* widget : group->openWindows()) {
            Edit* editor = nullptr;
            for (Edit* candidate : editors) {
                if (candidate->editWidget() == widget)
                    editor = candidate;
            }
            if (!editor || editor->path().isEmpty())
                continue;
            QDomElement record = doc.createElement(QStringLiteral("SessionOpenFile"));
            // Null for an editor that is not a CodeDocument. Its record then gets zero positions
            // and useBinaryEdit set to 1.
            auto* code = dynamic_cast<CodeDocument*>(editor);
            record.setAttribute(QStringLiteral("x"), code ? code->caretColumn() : 0);
            record.setAttribute(QStringLiteral("y"), code ? code->caretLine() - 1 : 0);
            record.setAttribute(QStringLiteral("top"), code ? code->firstVisibleLine() - 1 : 0);
            record.setAttribute(QStringLiteral("left"), code ? code->firstVisibleColumn() : 0);
            record.setAttribute(QStringLiteral("selected"), code && code == active ? 1 : 0);
            record.setAttribute(QStringLiteral("path"), relativeOrAbsoluteFilePath(folder, editor->path().toString()));
            record.setAttribute(QStringLiteral("codecName"),
                                code && !code->codecName().isEmpty() ? code->codecName() : QStringLiteral("Latin1"));
            record.setAttribute(QStringLiteral("windowGroup"), group->objectName());
            record.setAttribute(QStringLiteral("useBinaryEdit"), code ? 0 : 1);
            // A CodeDocument of another kind than SourceEditor gets 0 for both flags, which makes
            // restore() reopen it through openFile() without a position, codec or group.
            record.setAttribute(QStringLiteral("useTextEdit"),
                                code && code->editorKind() == CodeDocument::SourceEditor ? 1 : 0);
            files.appendChild(record);
        }
    }

    saveObjectProperties(doc, session, window, "RezovoWindow");
    return doc.toByteArray(1);
}

bool write(RezovoWindow* window, const QString& path)
{
    // The folder is that of the session file itself. read() passes the same one to restore(), so
    // the relative paths resolve to where they were taken from.
    return saveFileAtomically(path, document(window, QFileInfo(path).path()));
}

bool read(RezovoWindow* window, const QString& path)
{
    QFile file(path);
    // restore() is not reached on this path, so the session objects are reset here; otherwise they
    // would keep the state of the session before.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumFileSize) {
        for (SessionObject* object : window->sessionObjects())
            object->resetSession();
        return false;
    }
    // The limit is given again so that a file that grew after the size check still cannot be read
    // beyond it.
    return restore(window, file.read(MaximumFileSize), QFileInfo(path).path());
}

bool restore(RezovoWindow* window, const QByteArray& text, const QString& folder)
{
    // The reset comes before parsing, so text that does not parse still leaves the objects empty
    // of the previous session.
    const QMap<QString, SessionObject*> objects = window->sessionObjects();
    for (SessionObject* object : objects)
        object->resetSession();
    QDomDocument doc;
    if (!doc.setContent(text))
        return false;
    QDomElement session = doc.firstChildElement(QStringLiteral("session"));

    // An object whose element is missing is still called, with a null element, so restoreSession()
    // has to cope with that.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        QDomElement element = session.firstChildElement(it.key());
        it.value()->restoreSession(doc, element, folder);
    }

    // The element is looked up by the window's actual class name, as saveObjectProperties() wrote
    // it. A session saved by a different window class leaves the properties as they are.
    restoreObjectProperties(session.firstChildElement(QString::fromLatin1(window->metaObject()->className())), window);
    window->restoreSessionSelections();

    // A QPointer turns null if the widget is destroyed while further records are opened, and the
    // focus step is then skipped.
    QPointer<QWidget> selected;
    int count = 0;
    const QDomElement files = session.firstChildElement(QStringLiteral("Files"));
    // The count goes up for skipped records too, since continue still runs the loop's increment.
    // It limits the records looked at, not the editors opened.
    for (QDomElement record = files.firstChildElement(QStringLiteral("SessionOpenFile"));
         !record.isNull() && count < MaximumOpenFiles;
         record = record.nextSiblingElement(QStringLiteral("SessionOpenFile")), ++count) {
        QString file = record.attribute(QStringLiteral("path"));
        // Macros are expanded before the test for a relative path, because "$(RezovoDir)/a.c" may
        // turn into an absolute path that must not get the folder in front.
        if (systemMacroTable)
            file = expandMacros(systemMacroTable, file);
        if (file.isEmpty())
            continue;
        if (QFileInfo(file).isRelative())
            file = folder + QLatin1Char('/') + file;
        // isFile() is also false for a directory, so a missing file and a folder are both passed
        // over.
        if (!QFileInfo(file).isFile())
            continue;
        // Stays null when the record names no group or one the window does not have; the open
        // calls then get a null group.
        WindowGroup* group = nullptr;
        const QString groupName = record.attribute(QStringLiteral("windowGroup"));
        for (WindowGroup* candidate : window->windowGroups()) {
            if (candidate && !groupName.isEmpty() && candidate->objectName() == groupName)
                group = candidate;
        }
        Edit* opened = nullptr;
        if (intAttribute(record, "useBinaryEdit")) {
            opened = window->openBinaryFile(Path(file), Edit::Editable, QPixmap(), group);
        } else if (intAttribute(record, "useTextEdit")) {
            QString codec = record.attribute(QStringLiteral("codecName"), QStringLiteral("Latin1"));
            CodeDocument* code = window->openTextFile(Path(file), Edit::Editable, codec, QPixmap(), group);
            if (code) {
                code->moveCaretTo(qMax(0, intAttribute(record, "y")) + 1, qMax(0, intAttribute(record, "x")));
                // The scroll position is set after the caret, so that a scroll caused by moving
                // the caret does not replace the saved one.
                code->setFirstVisibleLine(qMax(0, intAttribute(record, "top")) + 1);
                code->setFirstVisibleColumn(qMax(0, intAttribute(record, "left")));
            }
            opened = code;
        } else {
            opened = window->openFile(Path(file));
        }
        // If several records are marked as selected, the last one that opens wins.
        if (opened && intAttribute(record, "selected"))
            selected = opened->editWidget();
    }
    if (selected) {
        // The focus is set after the loop, so a later opening cannot take it away. The editors are
        // collected afresh because the list has to include those just opened.
        QList<Edit*> editors;
        window->collectEditors(editors);
        for (Edit* editor : editors) {
            if (editor->editWidget() == selected)
                window->focusEdit(editor);
        }
    }
    return true;
}

} // namespace SessionFile
