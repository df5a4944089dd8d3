#pragma once

// The memory window's five image formats ("bin", "srec", "hex", "txt",
// "lst"): writing a block of target memory to a file and loading a file's
// sections into target memory, through the debugger.

#include <QByteArray>
#include <QString>
#include <QStringList>

class SymbolicDebuggerInterface;

namespace MemoryImageFiles {

QStringList formatNames();
// The chosen name with ".format" appended when it holds no '.' at all.
QString withExtension(const QString& fileName, const QString& format);
// Writes the bytes at the address in the format; throws HException when the
// file cannot be written.
void writeImage(const QString& format, const QString& fileName, quint32 address, const QByteArray& bytes);
// Loads every section of the file into the space; an image without addresses
// goes to loadAddress. Throws HException when the file cannot be read, when
// a section lies outside the space's memory, or when a write fails; nothing
// is written unless every section fits.
void loadImage(const QString& format, const QString& fileName, SymbolicDebuggerInterface* debugger,
               const QString& space, quint32 loadAddress);

} // namespace MemoryImageFiles
