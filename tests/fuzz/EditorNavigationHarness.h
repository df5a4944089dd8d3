#pragma once

// Outside data through the editor's navigation input: drag-and-drop payloads
// of any format and bytes through drag enter, move and drop, and caret lines
// of any text through the #include check of go to definition. Shared by the
// fuzz targets and the editor's mutation test; needs a QApplication and no
// main window. Answers false, with the reason, when the editor broke a
// promise: URI lists insert no text, the caret stays inside the document,
// and an #include line either opens nothing or reports exactly the name it
// captured.

#include "editor/CodeEdit.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QApplication>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegExp>

#include <memory>

namespace editornavigation {

inline bool fail(QString* failure, const QString& text)
{
    if (failure)
        *failure = text;
    return false;
}

inline std::unique_ptr<CodeEdit> makeEditor(const QStringList& lines)
{
    auto edit = std::make_unique<CodeEdit>();
    edit->resize(800, 600);
    edit->setLines(lines);
    edit->setDragDropEditing(true);
    return edit;
}

inline bool caretInside(CodeEdit* edit)
{
    return edit->caret.line >= 0 && edit->caret.line < edit->lineCount() && edit->caret.column >= 0;
}

// Byte 0: the formats (bit 0 URI list, bit 1 text, bit 2 an unknown format,
// bit 3 move), bytes 1 and 2: the pointer, byte 3: whether the drag started
// in the editor; the rest is the payload.
inline bool runEditorDrop(const QByteArray& data, QString* failure = nullptr)
{
    if (data.size() < 4)
        return true;
    const int formats = uchar(data.at(0));
    const QPoint at(uchar(data.at(1)) * 3, uchar(data.at(2)) * 2);
    const QByteArray payload = data.mid(4);
    auto edit = makeEditor(
        {QStringLiteral("int main(void)"), QStringLiteral("{"), QStringLiteral("    return 0;"), QStringLiteral("}")});
    if (data.at(3) & 1) {
        edit->setSelection(CodeEditSelection(CodeBufferPosition(0, 1), CodeBufferPosition(2, 3)), true);
        edit->mouseSelectMode = 4;
    }
    QMimeData mime;
    if (formats & 1)
        mime.setData(QStringLiteral("text/uri-list"), payload);
    if (formats & 2)
        mime.setData(QStringLiteral("text/plain"), payload);
    if (formats & 4)
        mime.setData(QStringLiteral("application/x-unknown"), payload);
    const QStringList before = edit->textLines();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &move);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction((formats & 8) ? Qt::MoveAction : Qt::CopyAction);
    QApplication::sendEvent(edit.get(), &drop);
    if (!caretInside(edit.get()))
        return fail(failure, QStringLiteral("caret outside the document"));
    if (mime.hasUrls() && edit->textLines() != before)
        return fail(failure, QStringLiteral("a URI list changed the text"));
    if (!mime.hasUrls() && !mime.hasText() && edit->textLines() != before)
        return fail(failure, QStringLiteral("data without text changed the text"));
    return true;
}

// Byte 0: the caret column; the rest is the caret line, as UTF-8.
inline bool runIncludeLine(const QByteArray& data, QString* failure = nullptr)
{
    if (data.isEmpty())
        return true;
    QString line = QString::fromUtf8(data.mid(1));
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    auto edit = makeEditor({line});
    edit->moveCaretTo(1, uchar(data.at(0)) % (line.size() + 1));
    QStringList boxes;
    setMessageBoxTestHook([&](const QString& heading, const QString& text) {
        boxes << heading + QLatin1Char('|') + text;
        return 1;
    });
    edit->goToDefinition();
    setMessageBoxTestHook(MessageBoxTestHook());
    if (!caretInside(edit.get()))
        return fail(failure, QStringLiteral("caret outside the document"));
    const bool include = line.simplified().startsWith(QLatin1String("#include"));
    QRegExp includeLine(QStringLiteral("#include\\s*(<.*>|\".*\")"));
    includeLine.setMinimal(true);
    if (!include || includeLine.indexIn(line) < 0) {
        if (!boxes.isEmpty())
            return fail(failure, QStringLiteral("a box for a line that names no include file"));
        return true;
    }
    const QString name = includeLine.cap(1).mid(1, includeLine.cap(1).size() - 2);
    const QString expected = QStringLiteral("Can't find include file|Can't find the file '%1' for reading in any "
                                            "directory.")
                                 .arg(escapeMessageText(name));
    if (boxes != QStringList{expected})
        return fail(failure, QStringLiteral("include boxes: ") + boxes.join(QLatin1Char('\n')));
    return true;
}

} // namespace editornavigation
