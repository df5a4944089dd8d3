#include "ForthSource.h"

#include "ForthInterpreter.h"

#include <cstring>

Source::~Source() = default;

FileSource::FileSource(const QString& fileName, FILE* openFile) : file(openFile)
{
    name = fileName;
}

FileSource::~FileSource()
{
    close();
}

void FileSource::close()
{
    if (file)
        fclose(file);
    file = nullptr;
}

bool FileSource::refill(ForthInterpreter& interp)
{
    int length = 0;
    bool any = false;
    bool tooLong = false;
    int c = EOF;
    while (file && (c = fgetc(file)) != EOF) {
        any = true;
        if (c == '\n' || c == '\r')
            break;
        if (length < bufferSize - 1)
            buffer[length++] = char(c);
        else
            tooLong = true;
    }
    buffer[length] = 0;
    interp.toIn = 0;
    if (!any)
        return false;
    ++line;
    column = 0;
    if (tooLong) {
        buffer[0] = 0;
        throw ForthException(-24, QStringLiteral("%1:%2: line longer than 255 characters").arg(name).arg(line));
    }
    return true;
}

StringSource::StringSource(const QByteArray& text)
{
    if (text.size() >= bufferSize) {
        throw ForthException(-24, QLatin1String("line longer than 255 characters: ") +
                                      QString::fromLatin1(text.left(40)) + QLatin1String("..."));
    }
    memcpy(buffer, text.constData(), size_t(text.size()));
    buffer[text.size()] = 0;
}

bool StringSource::refill(ForthInterpreter&)
{
    return false;
}
