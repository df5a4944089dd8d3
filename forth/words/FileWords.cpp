/*
 * Turns stack arguments into calls on the interpreter's table of include files and pushes back
 * result codes. Opening and creating share one helper that differs only in its mode table; closing
 * and asking for a position first resolve an identifier to an open file. Failures in these words
 * come back as a nonzero code on the stack, while a named include that cannot be opened throws.
 */
#include "FileWords.h"

#include "forth/core/ForthInterpreter.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace {

// An existing file opened for writing is updated in place, never emptied;
// CREATE-FILE is the word that truncates.
const char* const fileOpenModes[8] = {"r", "rb", "r", "rb", "r+", "r+b", "r+", "r+b"};
// Indexed by access method like the table above, where bit 0 selects binary. Creation has to
// write, so even R/O gives a mode that empties the file.
const char* const fileCreateModes[8] = {"w", "wb", "w", "wb", "w", "wb", "w", "wb"};

// Pops the access method, then the name, and pushes the file identifier with the error code on
// top.
void fileOpen(ForthInterpreter& interp, const char* const modes[8])
{
    const int64_t fam = literalValue(interp.dataStack.pop());
    const QString name = stringValue(interp.dataStack.pop());
    int64_t fileId = 0;
    int error = -1;
    // The range test guards the table index; as an unsigned number, -1 is huge and fails as well.
    // An access method of 9 opens nothing and gives 0 and -1.
    if (uint64_t(fam) <= 7 && !interp.openIncludeFile(name, modes[fam], fileId, error))
        fileId = 0;
    interp.dataStack.push(ForthCell(fileId));
    interp.dataStack.push(ForthCell(int64_t(error)));
}

// The open file a popped identifier denotes, or null.
FileSource* popOpenFile(ForthInterpreter& interp)
{
    FileSource* file = interp.includeFile(literalValue(interp.dataStack.pop()));
    // An entry can remain after its file was closed, so both the entry and its file handle are
    // checked.
    return file && file->file ? file : nullptr;
}

void includeNamedFile(ForthInterpreter& interp, const QString& name)
{
    int64_t fileId = 0;
    int error = 0;
    // Included text is only read, so the mode is fixed. The error number goes into the message
    // because this path leaves no code on the stack.
    if (!interp.openIncludeFile(name, "r", fileId, error))
        throw ForthException(-1, QStringLiteral("i/o error %1").arg(error));
    interp.includeSource(fileId);
}

} // namespace

void FRO::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(2)));
}

void FWO::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(4)));
}

void FRW::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(6)));
}

void FBin::execute(ForthInterpreter& interp)
{
    const ForthCell fam = interp.dataStack.pop();
    // An OR rather than a sum, so a repeated BIN changes nothing: 6 becomes 7, and 7 stays 7.
    interp.dataStack.push(cellOr(fam, ForthCell(int64_t(1))));
}

void FOpenFile::execute(ForthInterpreter& interp)
{
    fileOpen(interp, fileOpenModes);
}

void FCreateFile::execute(ForthInterpreter& interp)
{
    fileOpen(interp, fileCreateModes);
}

void FCloseFile::execute(ForthInterpreter& interp)
{
    FileSource* entry = popOpenFile(interp);
    if (entry)
        entry->close();
    // An identifier with no open file behind it gives -1 and closes nothing.
    interp.dataStack.push(ForthCell(int64_t(entry ? 0 : -1)));
}

void FDeleteFile::execute(ForthInterpreter& interp)
{
    const QString fileName = stringValue(interp.dataStack.pop());
    int64_t ior = ENOENT;
    // A zero character would end the C string early, so a name such as "a", zero, "b" would delete
    // "a". Such a name is reported as not found and remove is not called.
    if (!fileName.contains(QChar(0)))
        ior = remove(QFile::encodeName(fileName).constData()) == 0 ? 0 : errno;
    interp.dataStack.push(ForthCell(ior));
}

void FFilePosition::execute(ForthInterpreter& interp)
{
    FileSource* entry = popOpenFile(interp);
    int64_t position = 0;
    int64_t ior = -1;
    if (entry) {
        const long offset = ftell(entry->file);
        // ftell reports failure with a negative offset; the position is then -1 and the code is
        // errno. With no open file the results are 0 and -1.
        position = offset < 0 ? -1 : int64_t(offset);
        ior = offset < 0 ? errno : 0;
    }
    interp.dataStack.push(ForthCell(position));
    interp.dataStack.push(ForthCell(ior));
}

void FRepositionFile::execute(ForthInterpreter& interp)
{
    literalValue(interp.dataStack.pop());
}

void FIncludeFile::execute(ForthInterpreter& interp)
{
    const int64_t fileId = literalValue(interp.dataStack.pop());
    FileSource* entry = interp.includeFile(fileId);
    if (entry && entry->file)
        interp.includeSource(fileId);
}

void FIncluded::execute(ForthInterpreter& interp)
{
    includeNamedFile(interp, stringValue(interp.dataStack.pop()));
}

// The name keeps its case: file names are case-sensitive.
void FInclude::execute(ForthInterpreter& interp)
{
    includeNamedFile(interp, interp.parseWord(' ', false, true));
}

void FReadFile::execute(ForthInterpreter&)
{
    throw ForthException(-21);
}

void FReadLine::execute(ForthInterpreter&)
{
    throw ForthException(-21);
}

void FWriteFile::execute(ForthInterpreter&)
{
    throw ForthException(-21);
}

void FWriteLine::execute(ForthInterpreter&)
{
    throw ForthException(-21);
}

void FResizeFile::execute(ForthInterpreter&)
{
    throw ForthException(-21);
}
