#include "MemoryImageFiles.h"

#include "base/CodeBuffer.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "objfile/LoadFileReaders.h"

#include <QFile>
#include <QFileInfo>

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

void writeImage(const QString& format, const QString& fileName, quint32 address, const QByteArray& bytes)
{
    if (format == QLatin1String("bin")) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw HException("Cannot write " + fileName.toStdString() + ": " + file.errorString().toStdString());
        return;
    }
    const std::string path = QFile::encodeName(fileName).toStdString();
    std::unique_ptr<CodeBuffer> writer;
    if (format == QLatin1String("srec"))
        writer = std::make_unique<SRecordBuffer>(path);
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
    writer->finish(0);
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

} // namespace

void loadImage(const QString& format, const QString& fileName, SymbolicDebuggerInterface* debugger,
               const QString& space, quint32 loadAddress)
{
    std::unique_ptr<LoadFileInterface> file = reader(format, fileName);
    if (!file->hasAddresses())
        file->setLoadAddress(loadAddress);
    const LoadFileSections::List& sections = file->sections().programList();
    // A section the space cannot hold is refused before anything is written.
    for (const auto& section : sections) {
        if (section->size() == 0)
            continue;
        if (debugger->readableBytes(space, section->address()) < section->size()) {
            char text[160];
            std::snprintf(text, sizeof text, "The section at 0x%08x of %u bytes in %s is outside target memory",
                          section->address(), section->size(),
                          QFileInfo(fileName).fileName().toUtf8().left(80).constData());
            throw HException(text);
        }
    }
    for (const auto& section : sections) {
        if (section->size() > 0)
            debugger->writeMemory(space, section->address(), section->size(), section->data(false));
    }
}

} // namespace MemoryImageFiles
