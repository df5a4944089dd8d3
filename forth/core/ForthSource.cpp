/*
 * Feeds the outer interpreter one line at a time through a fixed buffer. A file source reads and
 * counts one line per refill; an overlong line is reported by exception, and later refills go on
 * behind it. A string source holds its one line from construction on and has nothing to refill.
 */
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

bool FileSource::skipRestOfLine()
{
    for (int i = 0; i < maxSkippedBytes; ++i) {
        int c = fgetc(file);
        if (c == EOF || c == '\n')
            return true;
        if (c == '\r') {
            c = fgetc(file);
            if (c != '\n' && c != EOF)
                ungetc(c, file);
            return true;
        }
    }
    // The rest of the line is still unread; refill remembers this in skipping and resumes here
    // before it takes new text.
    return false;
}

void FileSource::throwOverlongLine() const
{
    ForthException exception(-24, QStringLiteral("line longer than 255 characters"));
    exception.file = name;
    exception.line = line;
    throw exception;
}

bool FileSource::refill(ForthInterpreter& interp)
{
    buffer[0] = 0;
    interp.toIn = 0;
    column = 0;
    if (file && skipping) {
        if (!skipRestOfLine())
            throwOverlongLine();
        skipping = false;
    }
    int length = 0;
    bool any = false;
    int c = EOF;
    while (file && (c = fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            c = fgetc(file);
            if (c != '\n' && c != EOF)
                ungetc(c, file);
            break;
        }
        // A line of 255 characters still fits with its terminator; the 256th is refused. The line
        // is counted before the throw so that the exception carries its number.
        if (length == bufferSize - 1) {
            ungetc(c, file);
            skipping = !skipRestOfLine();
            ++line;
            throwOverlongLine();
        }
        buffer[length++] = char(c);
    }
    buffer[length] = 0;
    // An empty line counts as read, and so does a last line without a break; only EOF on the first
    // read ends the source.
    if (!any)
        return false;
    ++line;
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
