#include "HSSysESClass.h"

#include "HostFileReading.h"
#include "HostMethodTable.h"
#include "ScriptQuestionInterface.h"

#include "base/Checksums.h"
#include "project/model/SolutionFile.h"
#include "qtx/FileHelpers.h"
#include "qtx/RunCommand.h"
#include "qtx/TextFileHelpers.h"
#include "script/engine/ESContext.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum HSSysMethod {
    HSSysRenameFile,
    HSSysCopyFile,
    HSSysRemoveFile,
    HSSysFileExists,
    HSSysFileSize,
    HSSysMakeDirectory,
    HSSysRemoveDirectory,
    HSSysWriteStringToFile,
    HSSysReadStringFromFile,
    HSSysWriteByteArrayToFile,
    HSSysReadByteArrayFromFile,
    HSSysCrc32,
    HSSysRun,
    HSSysGetRunStdout,
    HSSysGetRunStderr,
    HSSysPackU32,
    HSSysUnpackU32,
    HSSysPopup,
    HSSysAppendStringToFile,
};

const HostMethodEntry hssysMethods[] = {
    {"renameFile", "HSSys.prototype.renameFile", 2, HSSysRenameFile,
     "<b>HSSys.renameFile(oldPath, newPath)</b> renames file <i>oldPath</i> to be <i>newPath</i>."},
    {"copyFile", "HSSys.prototype.copyFile", 2, HSSysCopyFile,
     "<b>HSSys.copyFile(srcPath, destPath)</b> copies file <i>srcPath</i> to <i>destPath</i>."},
    {"removeFile", "HSSys.prototype.removeFile", 1, HSSysRemoveFile,
     "<b>HSSys.removeFile(path)</b> deletes file <i>path</i>."},
    {"fileExists", "HSSys.prototype.fileExists", 1, HSSysFileExists,
     "<b>HSSys.fileExists(path)</b> returns true if file <i>path</i> exists."},
    {"fileSize", "HSSys.prototype.fileSize", 1, HSSysFileSize,
     "<b>HSSys.fileSize(path)</b> return the number of bytes in file <i>path</i>."},
    {"makeDirectory", "HSSys.prototype.makeDirectory", 1, HSSysMakeDirectory,
     "<b>HSSys.makeDirectory(path)</b> create the directory <i>path</i>."},
    {"removeDirectory", "HSSys.prototype.removeDirectory", 1, HSSysRemoveDirectory,
     "<b>HSSys.removeDirectory(path)</b> remove the directory <i>path</i>."},
    {"writeStringToFile", "HSSys.prototype.writeStringToFile", 2, HSSysWriteStringToFile,
     "<b>HSSys.writeStringToFile(path, string)</b> creates a file <i>path</i> containing <i>string</i>."},
    {"readStringFromFile", "HSSys.prototype.readStringFromFile", 1, HSSysReadStringFromFile,
     "<b>HSSys.readStringFromFile(path)</b> returns the string contained in the file <i>path</i>."},
    {"writeByteArrayToFile", "HSSys.prototype.writeByteArrayToFile", 2, HSSysWriteByteArrayToFile,
     "<b>HSSys.writeByteArrayToFile(path, array)</b> creates a file <i>path</i> containing the byte array "
     "<i>array</i>."},
    {"readByteArrayFromFile", "HSSys.prototype.readByteArrayFromFile", 1, HSSysReadByteArrayFromFile,
     "<b>HSSys.readByteArrayFromFile(path)</b> returns the byte array contained in the file <i>path</i>."},
    {"crc32", "HSSys.prototype.crc32", 1, HSSysCrc32,
     "<b>HSSys.crc32(array)</b> returns the CRC-32 checksum of the byte array <i>array</i>. This function computes "
     "a CRC-32 checksum on a block of data using the standard CRC-32 polynomial (0x04C11DB7) with an initial value "
     "of 0xFFFFFFFF. Note that this implementation doesn't reflect the input or the output and the result is "
     "inverted."},
    {"run", "HSSys.prototype.run", 2, HSSysRun,
     "<b>HSSys.run(cmd, wait)</b> runs command line <i>cmd</i> optionally waits for it to complete if <i>wait</i> "
     "is true."},
    {"getRunStdout", "HSSys.prototype.getRunStdout", 0, HSSysGetRunStdout,
     "<b>HSSys.getRunStdout()</b> returns the stdout output from the last <i>HSSys.run()</i> call."},
    {"getRunStderr", "HSSys.prototype.getRunStderr", 0, HSSysGetRunStderr,
     "<b>HSSys.getRunStderr()</b> returns the stderr output from the last <i>HSSys.run()</i> call."},
    {"packU32", "HSSys.prototype.packU32", 4, HSSysPackU32,
     "<b>HSSys.packU32(array, offset, number, le)</b> packs <i>number</i> into the <i>array</i> at <i>offset</i>."},
    {"unpackU32", "HSSys.prototype.unpackU32", 3, HSSysUnpackU32,
     "<b>HSSys.unpackU32(array, offset, le)</b> returns the number unpacked from the <i>array</i> at "
     "<i>offset</i>."},
    {"popup", "HSSys.prototype.popup", 1, HSSysPopup,
     "<b>HSSys.popup(text)</b> prompt the user with text and return true for yes and false for no."},
    {"appendStringToFile", "HSSys.prototype.appendStringToFile", 2, HSSysAppendStringToFile,
     "<b>HSSys.appendStringToFile(path, string)</b> appends <i>string</i> to the end of the file <i>path</i>."},
};

// The atom of an array element; indices past 2^32 - 1 are plain names.
ESAtom* hssysElementAtom(ESContext* context, uint64_t index)
{
    if (index <= 0xFFFFFFFFu)
        return indexAtom(uint32_t(index));
    return context->internString(QString::number(index));
}

// Writes text through a text stream in the locale's encoding; false when the
// file cannot be opened or a write fails (a full disk included).
bool hssysWriteText(const QString& path, const QString& text, bool append)
{
    const int handle = openHostWriteFile(path, append, 0666);
    if (handle < 0)
        return false;
    QFile file;
    if (!file.open(handle, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        close(handle);
        return false;
    }
    QTextStream stream(&file);
    stream << text;
    stream.flush();
    bool ok = stream.status() == QTextStream::Ok && file.flush();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

// The file's size in bytes, 0 when it cannot be opened.
double hssysFileSize(const QString& path)
{
    const HostReadFile file(path);
    struct stat status;
    return file.isOpen() && fstat(file.descriptor(), &status) == 0 ? double(status.st_size) : 0;
}

} // namespace

HSSysESClass::HSSysESClass() : ESClass("HSSys") {}

ESObject* HSSysESClass::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    defineHostMethods(context, object, this, hssysMethods);
    return object;
}

void HSSysESClass::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                        ESValue* arguments)
{
    auto argument = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    auto text = [&](int index) { return context->toString(argument(index)); };
    ESValue& result = arguments[0];
    switch (function->methodId) {
    case HSSysRenameFile: {
        QByteArray from = QFile::encodeName(text(0));
        QByteArray to = QFile::encodeName(text(1));
        result = ESContext::booleanValue(std::rename(from.constData(), to.constData()) == 0);
        return;
    }
    case HSSysCopyFile: {
        QString from = text(0);
        result = ESContext::booleanValue(copyFile(from, text(1), false));
        return;
    }
    case HSSysRemoveFile:
        result = ESContext::booleanValue(removeFile(text(0)));
        return;
    case HSSysFileExists:
        result = ESContext::booleanValue(QFile::exists(text(0)));
        return;
    case HSSysFileSize:
        result = ESValue(hssysFileSize(text(0)));
        return;
    case HSSysMakeDirectory:
        result = ESContext::booleanValue(makeDirectory(text(0)));
        return;
    case HSSysRemoveDirectory:
        result = ESContext::booleanValue(removeDirectory(text(0)));
        return;
    case HSSysWriteStringToFile:
    case HSSysAppendStringToFile: {
        QString path = text(0);
        result = ESContext::booleanValue(hssysWriteText(path, text(1), function->methodId == HSSysAppendStringToFile));
        return;
    }
    case HSSysReadStringFromFile: {
        QByteArray bytes;
        // A decoded character takes two bytes, and the atom keeps a copy.
        if (!readWholeFileForScript(context, text(0), 4, bytes)) {
            result = esUndefined;
            return;
        }
        QTextStream stream(&bytes, QIODevice::ReadOnly);
        result = ESValue(context->internString(stream.readAll()));
        return;
    }
    case HSSysWriteByteArrayToFile: {
        QString path = text(0);
        int handle = openHostWriteFile(path, false, 0666);
        if (handle < 0) {
            result = esFalse;
            return;
        }
        struct Closer {
            int handle;
            ~Closer() { close(handle); }
        } closer{handle};
        bool ok = true;
        for (int i = 1; i < argumentCount; ++i) {
            int count = 0;
            std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(arguments[i], count));
            if (ok && count > 0)
                ok = writeAllToDescriptor(handle, reinterpret_cast<const char*>(bytes.get()), count);
        }
        result = ESContext::booleanValue(ok);
        return;
    }
    case HSSysReadByteArrayFromFile: {
        QByteArray bytes;
        // Each byte becomes an element entry and its value.
        if (!readWholeFileForScript(context, text(0), sizeof(ESSlot) + sizeof(ESValue), bytes)) {
            result = esUndefined;
            return;
        }
        result = context->newByteArray(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
        return;
    }
    case HSSysCrc32: {
        int count = 0;
        std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(argument(0), count));
        result = count > 0 ? ESValue(double(crc32(bytes.get(), count))) : esUndefined;
        return;
    }
    case HSSysRun: {
        QStringList words = splitCommandLine(text(0));
        if (context->toBoolean(argument(1))) {
            runStdout.clear();
            runStderr.clear();
            // The kept output counts against the script's memory: a program
            // that floods its output is stopped and the run ends with the
            // limit's error.
            bool flooded = false;
            const int status =
                runCommand(words, QString(), &runStdout, &runStderr, context->memoryAvailable(), &flooded);
            if (flooded) {
                runStdout.clear();
                runStderr.clear();
                context->checkMemory(SIZE_MAX);
            }
            result = ESValue(double(status));
        } else {
            result = ESValue(double(runCommand(words, false, QString())));
        }
        return;
    }
    case HSSysGetRunStdout:
        result = ESValue(context->internString(runStdout.join(QLatin1Char('\n'))));
        return;
    case HSSysGetRunStderr:
        result = ESValue(context->internString(runStderr.join(QLatin1Char('\n'))));
        return;
    case HSSysPackU32: {
        ESValue target = argument(0);
        if (!target.isObject())
            return; // the argument stays as the result
        uint64_t offset = context->toUint32(argument(1));
        uint32_t value = context->toUint32(argument(2));
        bool littleEndian = context->toBoolean(argument(3));
        ESObject* array = target.object;
        for (int i = 0; i < 4; ++i) {
            int shift = littleEndian ? 8 * i : 24 - 8 * i;
            array->esClass->put(context, array, hssysElementAtom(context, offset + uint64_t(i)),
                                ESValue(double((value >> shift) & 0xFF)));
        }
        result = esUndefined;
        return;
    }
    case HSSysUnpackU32: {
        ESValue source = argument(0);
        if (!source.isObject())
            return;
        uint64_t offset = context->toUint32(argument(1));
        bool littleEndian = context->toBoolean(argument(2));
        ESObject* array = source.object;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t byte = uint32_t(context->toInt32(
                                array->esClass->get(context, array, hssysElementAtom(context, offset + uint64_t(i))))) &
                            0xFF;
            value |= byte << (littleEndian ? 8 * i : 24 - 8 * i);
        }
        result = ESValue(double(value));
        return;
    }
    case HSSysPopup: {
        QString question = text(0);
        ESValue titleValue = argument(1);
        QString title = argumentCount > 1 && !titleValue.isUndefined() ? context->toString(titleValue)
                                                                       : QStringLiteral("HSSys.popup");
        result = ESContext::booleanValue(scriptQuestion && scriptQuestion->askYesNo(title, question));
        return;
    }
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}
