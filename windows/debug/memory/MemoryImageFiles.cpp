#include "MemoryImageFiles.h"

#include "base/CodeBuffer.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "objfile/LoadFileReaders.h"
#include "qtx/AtomicSave.h"
#include "qtx/FileHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace MemoryImageFiles {

QStringList formatNames()
{
    return {QStringLiteral("bin"), QStringLiteral("srec"), QStringLiteral("hex"), QStringLiteral("txt"),
            QStringLiteral("lst")};
}

QString withExtension(const QString& fileName, const QString& format)
{
    return fileName.contains(QLatin1Char('.')) ? fileName : fileName + QLatin1Char('.') + format;
}

namespace {

// The largest text a writer may make: a 64 MiB block as a listing is less
// than a quarter of it.
const qint64 kMaxImageText = qint64(1) << 30;

[[noreturn]] void throwCannotWrite(const QString& fileName, const QString& reason)
{
    throw HException("Cannot write " + fileName.toStdString() + ": " + reason.toStdString());
}

// The file the format's writer makes of the bytes. The writers take a path,
// so they write to a temporary directory; the S-record header names the
// file the text is saved as.
QByteArray imageText(const QString& format, const QString& fileName, quint32 address, const QByteArray& bytes)
{
    QTemporaryDir directory;
    if (!directory.isValid())
        throwCannotWrite(fileName, directory.errorString());
    const QString textName = directory.filePath(QStringLiteral("image"));
    const std::string path = QFile::encodeName(textName).toStdString();
    std::unique_ptr<CodeBuffer> writer;
    if (format == QLatin1String("srec"))
        writer = std::make_unique<SRecordBuffer>(path, QFile::encodeName(fileName).toStdString());
    else if (format == QLatin1String("hex"))
        writer = std::make_unique<IntelHexBuffer>(path);
    else if (format == QLatin1String("txt"))
        writer = std::make_unique<TIHexBuffer>(path);
    else if (format == QLatin1String("lst"))
        writer = std::make_unique<HexBuffer>(path);
    else
        throw HException("Unknown memory image format " + format.toStdString());
    writer->setAddress(address);
    for (char byte : bytes)
        writer->putByte(static_cast<unsigned char>(byte));
    try {
        writer->finish(0);
    } catch (const HException& error) {
        throwCannotWrite(fileName, QString::fromStdString(error.message));
    }
    QByteArray text;
    const RegularFileRead read = readRegularFileStatus(textName, kMaxImageText, false, text);
    if (read.status == RegularFileRead::TooLarge)
        throwCannotWrite(fileName, QStringLiteral("the image is too large"));
    if (read.status != RegularFileRead::Read)
        throwCannotWrite(fileName, read.error.isEmpty() ? QStringLiteral("cannot read the image") : read.error);
    return text;
}

} // namespace

void writeImage(const QString& format, const QString& fileName, quint32 address, const QByteArray& bytes)
{
    // The file is replaced only by a whole image: never truncated first,
    // never opened when it is a pipe or device.
    const QByteArray image = format == QLatin1String("bin") ? bytes : imageText(format, fileName, address, bytes);
    QString reason;
    if (!saveFileAtomically(fileName, image, SaveBackup::None, &reason))
        throwCannotWrite(fileName, reason);
}

namespace {

std::unique_ptr<LoadFileInterface> reader(const QString& format, const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (format == QLatin1String("bin"))
        return std::make_unique<BinaryLoadFile>(path.constData());
    if (format == QLatin1String("srec"))
        return std::make_unique<SRecordLoadFile>(path.constData());
    if (format == QLatin1String("hex"))
        return std::make_unique<IntelHexLoadFile>(path.constData());
    if (format == QLatin1String("txt"))
        return std::make_unique<TIHexLoadFile>(path.constData());
    if (format == QLatin1String("lst"))
        return std::make_unique<HexLoadFile>(path.constData());
    throw HException("Unknown memory image format " + format.toStdString());
}

[[noreturn]] void throwOutsideMemory(quint32 address, quint64 size, const QString& fileName)
{
    char text[160];
    std::snprintf(text, sizeof text, "The section at 0x%08x of %llu bytes in %s is outside target memory", address,
                  static_cast<unsigned long long>(size), QFileInfo(fileName).fileName().toUtf8().left(80).constData());
    throw HException(text);
}

} // namespace

void loadImage(const QString& format, const QString& fileName, SymbolicDebuggerInterface* debugger,
               const QString& space, quint32 loadAddress)
{
    // A binary image is read whole: one larger than the memory at the load
    // address is refused before it takes memory here.
    if (format == QLatin1String("bin")) {
        const QFileInfo info(fileName);
        if (info.isFile() && quint64(info.size()) > debugger->readableBytes(space, loadAddress))
            throwOutsideMemory(loadAddress, quint64(info.size()), fileName);
    }
    std::unique_ptr<LoadFileInterface> file = reader(format, fileName);
    if (!file->hasAddresses())
        file->setLoadAddress(loadAddress);
    const LoadFileSections::List& sections = file->sections().programList();
    // A section the space cannot hold is refused before anything is written.
    for (const auto& section : sections) {
        if (section->size() != 0 && debugger->readableBytes(space, section->address()) < section->size())
            throwOutsideMemory(section->address(), section->size(), fileName);
    }
    for (const auto& section : sections) {
        if (section->size() > 0)
            debugger->writeMemory(space, section->address(), section->size(), section->data(false));
    }
}

} // namespace MemoryImageFiles
