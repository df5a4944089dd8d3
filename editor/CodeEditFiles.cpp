// Reading and writing the document's file: the encoding choice, line
// endings, the bytes written and the encoding check.

#include "CodeEdit.h"
#include "MessageButtons.h"

#include "editor/tokenizers/CodeEditRegistry.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/TextCodecDialog.h"

#include "base/Trace.h"
#include "qtx/FileHelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QTextCodec>
#include <QtEndian>

#include <cstring>
#include <langinfo.h>
#include <limits>

namespace {

// Turns a file's bytes into the editor's lines and the lines back into bytes. Loading reads the
// whole file, notes any byte order mark, settles on a codec, splits the text into lines without
// their ends and then resets caret, selection and undo state. Saving can tidy whitespace first,
// then joins the lines with the current line ending and encodes them in one go. Both directions
// share the codec name, the mark kind (0 for none) and the line ending mode: 0 for CR LF, 1 for
// LF, 2 for CR, 3 for not known. The encoding check relies on a flag that loading leaves behind.
struct ByteOrderMark {
    int kind;
    const char* bytes;
    int length;
    const char* codec;
};

// In the order they are recognised: the first matching row wins.
const ByteOrderMark kMarks[] = {
    {2, "\xFF\xFE", 2, "UTF-16LE"},
    {3, "\xFE\xFF", 2, "UTF-16BE"},
    {1, "\xEF\xBB\xBF", 3, "UTF-8"},
};

// Kind 0, which markOfBytes gives for data without a mark, has no row and so comes back as null;
// callers use that null as "no mark".
const ByteOrderMark* markOfKind(int kind)
{
    for (const ByteOrderMark& mark : kMarks) {
        if (mark.kind == kind)
            return &mark;
    }
    return nullptr;
}

// The length test comes first so that memcmp never reads past short data. A file starting EF BB BF
// gives 1, while an empty file or a lone FF gives 0.
int markOfBytes(const QByteArray& bytes)
{
    for (const ByteOrderMark& mark : kMarks) {
        if (bytes.size() >= mark.length && std::memcmp(bytes.constData(), mark.bytes, size_t(mark.length)) == 0)
            return mark.kind;
    }
    return 0;
}

QString settingText(PropertyValue* value)
{
    return value ? value->value() : QString();
}

// The mark belongs to the codec: only then is it written, and skipped when read.
bool markBelongsTo(const ByteOrderMark* mark, QTextCodec* codec)
{
    if (!mark || !codec)
        return false;
    QTextCodec* own = QTextCodec::codecForName(mark->codec);
    // Compared by MIB number, so a codec chosen under an alias still matches the name in the
    // table.
    return own && own->mibEnum() == codec->mibEnum();
}

// Whether no byte has its high bit set, eight bytes at a time.
bool isAscii(const char* data, qint64 size)
{
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        // Copied with memcpy because data + i need not be aligned for a 64-bit read.
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (data[i] & 0x80)
            return false;
    }
    return true;
}

// Whether the codec reads every ASCII byte as itself, so that ASCII data can
// be taken as Latin-1 without it: the 128 bytes decode to themselves and the
// codec shifts no state on ASCII escapes (ISO-2022, UTF-7, HZ).
bool readsAsciiAsItself(QTextCodec* codec)
{
    // Answers are kept per MIB number, so the names and the 128-byte trial are gone through once
    // for each codec.
    static QHash<int, bool> known;
    const auto found = known.constFind(codec->mibEnum());
    if (found != known.constEnd())
        return found.value();
    for (const QByteArray& name : QList<QByteArray>{codec->name()} + codec->aliases()) {
        const QByteArray upper = name.toUpper();
        // The trial decoding below cannot expose these codecs by itself: its bytes run upwards
        // from 0 to 127, so ESC is followed by 0x1C and no real escape sequence occurs in it.
        if (upper.contains("2022") || upper.contains("UTF-7") || upper.startsWith("HZ")) {
            known.insert(codec->mibEnum(), false);
            return false;
        }
    }
    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = char(i);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const bool same = codec->toUnicode(ascii, 128, &state) == QString::fromLatin1(ascii, 128) &&
                      state.invalidChars == 0 && state.remainingChars == 0;
    known.insert(codec->mibEnum(), same);
    return same;
}

// The index of the next CR or LF from i on, else length; four units at a
// time, skipping words in which no unit is below 0x000E.
qint64 nextLineEnd(const ushort* units, qint64 i, qint64 length)
{
    for (; i + 4 <= length; i += 4) {
        quint64 word;
        std::memcpy(&word, units + i, 8);
        // Subtracting 0x000E from a smaller unit borrows and sets its top bit: 0x000A becomes
        // 0xFFFC, while 0x0041 becomes 0x0033. The ~word term drops units that had the top bit set
        // already, such as 0x9000. A borrow may also flag the neighbouring unit, but only when a
        // small unit is present, and the loop below looks at each unit anyway.
        if (((word - 0x000E000E000E000EULL) & ~word & 0x8000800080008000ULL) == 0)
            continue;
        // A tab or another small control character also leads here; if none of the four is a line
        // end, the scan goes on with the next four.
        for (qint64 k = i; k < i + 4; ++k) {
            if (units[k] == '\r' || units[k] == '\n')
                return k;
        }
    }
    for (; i < length; ++i) {
        if (units[i] == '\r' || units[i] == '\n')
            return i;
    }
    return length;
}

// The lines of the units (UTF-16 code units) with the line-ending
// rules of a loaded file: CR LF, CR and LF end a line, the text after the
// last end is the last line. ending is the kind of the last end (3 none),
// inconsistent whether ends of two kinds were met.
template <typename Append>
void splitIntoLines(const ushort* units, qint64 length, Append append, int* ending, bool* inconsistent)
{
    *ending = 3;
    *inconsistent = false;
    qint64 start = 0;
    for (qint64 i = nextLineEnd(units, 0, length); i < length; i = nextLineEnd(units, i + 1, length)) {
        const ushort c = units[i];
        append(units + start, int(i - start));
        int found;
        // CR LF counts as one end, and stepping i onto the LF keeps it from being met again as an
        // end of its own. For "a\r\nb" the lines are "a" and "b" with ending 0.
        if (c == '\r' && i + 1 < length && units[i + 1] == '\n') {
            found = 0;
            ++i;
        } else {
            found = c == '\r' ? 2 : 1;
        }
        // The value 3 means no end has been met yet, so the first one cannot clash. "a\nb\r\nc"
        // finds 1 and then 0, which sets inconsistent and leaves ending at 0.
        if (*ending != 3 && *ending != found)
            *inconsistent = true;
        *ending = found;
        start = i + 1;
    }
    // Runs even when nothing is left, so empty input gives one empty line and "a\n" gives "a" and
    // an empty line. Saving depends on that empty line to put the final line end back.
    append(units + start, int(length - start));
}

// The same over bytes, finding the line ends with memchr.
template <typename Append>
void splitBytesIntoLines(const char* bytes, qint64 length, Append append, int* ending, bool* inconsistent)
{
    *ending = 3;
    *inconsistent = false;
    const char* const end = bytes + length;
    const char* start = bytes;
    // Past the last CR only line feeds end lines.
    const char* carriages = static_cast<const char*>(std::memchr(bytes, '\r', size_t(length)));
    while (start < end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
        const char* stop = lineFeed ? lineFeed : end;
        // The CR position is kept across lines and looked up again only once start has passed it.
        // When no CR is left it stays null, so a file with only line feeds is searched for CR just
        // once.
        if (carriages && carriages < start)
            carriages = static_cast<const char*>(std::memchr(start, '\r', size_t(end - start)));
        // A CR matters now only if it comes before the next LF; a later one waits for its own
        // line.
        const char* carriage = carriages && carriages < stop ? carriages : nullptr;
        if (!lineFeed && !carriage)
            break;
        int found;
        const char* next;
        if (carriage) {
            append(start, int(carriage - start));
            // Without a line feed ahead, lineFeed is null and the comparison fails, so the CR
            // counts as a lone one.
            found = carriage + 1 == lineFeed ? 0 : 2;
            next = carriage + (found == 0 ? 2 : 1);
        } else {
            append(start, int(lineFeed - start));
            found = 1;
            next = lineFeed + 1;
        }
        if (*ending != 3 && *ending != found)
            *inconsistent = true;
        *ending = found;
        start = next;
    }
    append(start, int(end - start));
}

} // namespace

QTextCodec* localeTextCodec()
{
    // Qt built on ICU answers UTF-8 whatever the locale's character set, so
    // the set the C library names for the locale is looked up instead; plain
    // ASCII (the C locale) keeps Qt's UTF-8, which holds it.
    const char* codeset = nl_langinfo(CODESET);
    QTextCodec* named = codeset && *codeset && std::strcmp(codeset, "ANSI_X3.4-1968") != 0
                            ? QTextCodec::codecForName(codeset)
                            : nullptr;
    return named ? named : QTextCodec::codecForLocale();
}

// A null, empty or unknown name falls back to the locale's codec, so an unusable codec name does
// not by itself stop a load or a save.
QTextCodec* codecForName(const char* name)
{
    QTextCodec* codec = name && *name ? QTextCodec::codecForName(name) : nullptr;
    return codec ? codec : localeTextCodec();
}

// Checks the pattern of lead and continuation bytes, not the values they encode. E2 82 AC passes:
// E2 asks for two more bytes and both have the form 10xxxxxx. E9 followed by a space, as in
// Latin-1 text, fails. Empty data passes.
bool passesUtf8Test(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            // Runs of ASCII eight bytes at a time.
            quint64 word;
            while (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            // Takes a single ASCII byte when fewer than eight remain or the next eight contain a
            // high bit, so the outer loop moves forward each time.
            if (i < size && data[i] < 0x80)
                ++i;
            continue;
        }
        int n;
        if (c >= 0xC0 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF7)
            n = 3;
        else if (c >= 0xF8 && c <= 0xFB)
            n = 4;
        else if (c >= 0xFC && c <= 0xFD)
            n = 5;
        else
            return false;
        // A sequence cut off by the end of the data fails, and the check keeps the loop below
        // inside the buffer.
        if (i + n >= size)
            return false;
        for (int k = 1; k <= n; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += n + 1;
    }
    return true;
}

// The codec must not be null; replaced may be. The mark is skipped only if it belongs to the
// codec, otherwise its bytes are decoded as text.
QString decodeDocumentBytes(const QByteArray& bytes, QTextCodec* codec, bool* replaced)
{
    const ByteOrderMark* mark = markOfKind(markOfBytes(bytes));
    const int skip = markBelongsTo(mark, codec) ? mark->length : 0;
    // UTF-16 is taken unit by unit, as its decoder does, without going
    // through the decoder byte by byte; an odd last byte is left out.
    const int mib = codec->mibEnum();
    // These are the MIB numbers of UTF-16BE (1013) and UTF-16LE (1014).
    if (mib == 1013 || mib == 1014) {
        const int units = (bytes.size() - skip) / 2;
        QString text(units, Qt::Uninitialized);
        const auto* from = reinterpret_cast<const uchar*>(bytes.constData() + skip);
        ushort* to = reinterpret_cast<ushort*>(text.data());
        if (mib == 1014) {
            for (int i = 0; i < units; ++i)
                to[i] = qFromLittleEndian<quint16>(from + 2 * i);
        } else {
            for (int i = 0; i < units; ++i)
                to[i] = qFromBigEndian<quint16>(from + 2 * i);
        }
        // With a 2-byte mark and 5 bytes after it, two units are read, one byte is left over and
        // replaced becomes true.
        if (replaced)
            *replaced = (bytes.size() - skip) % 2 != 0;
        return text;
    }
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(bytes.constData() + skip, bytes.size() - skip, &state);
    // remainingChars covers a sequence broken off at the end of the data, which invalidChars does
    // not count.
    if (replaced)
        *replaced = state.invalidChars > 0 || state.remainingChars > 0;
    return text;
}

// This is 268435456 bytes, which keeps a file's size well within the int that sizes are cast to
// here.
qint64 CodeEdit::maximumFileSize = qint64(256) << 20;

bool CodeEdit::load(const Path& path, const QString& codecName)
{
    // "Default" asks loadFile to pick the codec. The name it settles on stays in textCodecName, so
    // a later load without a codec name uses that one instead of detecting again.
    textCodecName = codecName.isEmpty() ? QStringLiteral("Default") : codecName;
    return load(path);
}

bool CodeEdit::load(const Path& path)
{
    if (!loadFile(path))
        return false;
    applyBookmarkMarks();
    return true;
}

void CodeEdit::setPath(const Path& path, bool hasFile)
{
    documentPath = path;
    documentHasFile = hasFile;
    setWindowTitle(path.fileName());
    static const QStringList completed = {"c", "h", "cpp", "hpp", "cxx", "hxx", "cc", "hh"};
    const QString extension = path.extension(false).toLower();
    includeInCodeCompletion = completed.contains(extension);
    // The full file name is asked before the extension, so a parser registered for a particular
    // name wins. The extension is in lower case by now, so "Main.CPP" is looked up as "cpp".
    CodeEditParser* tokenizer = codeEditParserForFileName(path.fileName());
    if (!tokenizer)
        tokenizer = codeEditParserForExtension(extension);
    setParser(tokenizer);
    setSyntaxChecker(codeSyntaxCheckerForExtension(extension));
    applyLanguageSettings();
}

bool CodeEdit::loadFile(const Path& path)
{
    contentsChanged = true;
    lastModifiedState = false;
    QByteArray bytes;
    // The path, text and undo history are replaced only after the read has succeeded, so a file
    // that can't be read leaves them as they were.
    if (!readFileBytes(path.toString(), &bytes))
        return false;

    setPath(path, true);
    fileModifiedTime = path.lastModified();
    setReadOnly(path.isWritable() ? 0 : 1, true);
    // The selection's positions refer to the text about to be cleared, so it is dropped first.
    if (selecting()) {
        anchor = CodeBufferPosition::none();
        end = CodeBufferPosition::none();
        selectionMode = StreamSelection;
        requestRepaint();
    }
    document.clear();
    clearUndoHistory();
    markSaved();

    // Kept even when the caller named another codec; encodedText decides on saving whether the
    // mark is written again.
    byteOrderMark = markOfBytes(bytes);
    const bool ascii = isAscii(bytes.constData(), bytes.size());
    // A mark decides first, then the UTF-8 test if the setting allows it, then the default codec
    // setting. If none of them applies the name stays as it is and codecForName has the last word.
    // With detection on, a pure ASCII file becomes UTF-8, so other characters typed later can be
    // saved.
    if (textCodecName.isEmpty() || textCodecName == QLatin1String("Default")) {
        EnvironmentSettings* settings = environmentSettings();
        if (const ByteOrderMark* mark = markOfKind(byteOrderMark)) {
            textCodecName = QString::fromLatin1(mark->codec);
        } else if (settings && settings->textEditorAutoDetectUTF8->boolValue() && (ascii || passesUtf8Test(bytes))) {
            textCodecName = QStringLiteral("UTF-8");
        } else {
            const QString fallback = settings ? settingText(settings->textEditorDefaultCodec) : QString();
            if (!fallback.isEmpty() && fallback != QLatin1String("Default"))
                textCodecName = fallback;
        }
    }
    QTextCodec* codec = codecForName(textCodecName.toLatin1().constData());
    if (!codec)
        return false;

    // Room for every line: the line feeds are counted first.
    qint64 lineFeeds = 0;
    for (const char* at = bytes.constData();
         (at = static_cast<const char*>(std::memchr(at, '\n', size_t(bytes.constData() + bytes.size() - at)))); ++at)
        ++lineFeeds;
    // Only an estimate: "a\rb" has no line feed, so room is made for one line although two follow.
    document.reserve(int(std::min<qint64>(lineFeeds + 1, std::numeric_limits<int>::max() / 64)));
    int ending = 3;
    bool inconsistent = false;
    const int skip = markBelongsTo(markOfKind(byteOrderMark), codec) ? markOfKind(byteOrderMark)->length : 0;
    const int mib = codec->mibEnum();
    // Both tests are needed. UTF-16 text such as 41 00 has only ASCII bytes but must not be read
    // bytewise, which the codec test rules out. A UTF-8 mark has high bits, so ASCII text behind
    // one qualifies only once the mark is skipped.
    if (readsAsciiAsItself(codec) && (ascii || isAscii(bytes.constData() + skip, bytes.size() - skip))) {
        // Plain ASCII: each line straight from the bytes.
        decodingReplaced = false;
        splitBytesIntoLines(
            bytes.constData() + skip, bytes.size() - skip,
            [this](const char* line, int size) { document.appendLine(QString::fromLatin1(line, size)); }, &ending,
            &inconsistent);
    } else if (mib == 1013 || mib == 1014) {
        // UTF-16: each line straight from its units, as decodeDocumentBytes
        // reads them; an odd last byte is left out.
        const int units = (bytes.size() - skip) / 2;
        decodingReplaced = (bytes.size() - skip) % 2 != 0;
        // True when the file's byte order is not the machine's: on a little-endian machine
        // UTF-16BE is swapped and UTF-16LE is read in place.
        const bool swapped = (mib == 1014) != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        std::vector<ushort> host;
        const ushort* from = reinterpret_cast<const ushort*>(bytes.constData() + skip);
        if (swapped) {
            host.resize(size_t(units) + 1);
            for (int i = 0; i < units; ++i)
                host[size_t(i)] = qbswap(from[i]);
            from = host.data();
        }
        splitIntoLines(
            from, units,
            [this](const ushort* line, int size) {
                // This QString constructor copies the units, so the line outlives bytes and host.
                document.appendLine(QString(reinterpret_cast<const QChar*>(line), size));
            },
            &ending, &inconsistent);
    } else {
        const QString text = decodeDocumentBytes(bytes, codec, &decodingReplaced);
        splitIntoLines(
            text.utf16(), text.size(),
            [this](const ushort* line, int size) {
                document.appendLine(QString(reinterpret_cast<const QChar*>(line), size));
            },
            &ending, &inconsistent);
    }
    if (parser)
        document.setParser(parser);

    if (inconsistent) {
        showRezovoMessageBox(RezovoMessageBox::Warning, nullptr, QStringLiteral("Code Editor"),
                             QStringLiteral("Inconsistent line endings"),
                             QStringLiteral("This file %1 has inconsistent line endings; all line endings have been "
                                            "changed to native line endings")
                                 .arg(path.filePath()),
                             messagebutton::Ok | messagebutton::Default);
        // The endings will differ from the file's on the next save, so the document counts as
        // modified although nothing was typed.
        lineEndingMode = options.defaultLineEnding;
        forcedModified = true;
        checkModifiedState();
    } else {
        // A file without any line end says nothing about its style, so the configured default
        // applies.
        lineEndingMode = ending == 3 ? options.defaultLineEnding : ending;
    }
    loadedFileSize = int(bytes.size());
    caret = CodeBufferPosition(0, 0);
    linesChanged();
    offerAutoRecoveryCopy(path, codec);
    // Without focus the refresh is only noted in refreshAfterLoad.
    if (hasFocus())
        refreshSkippedRanges();
    else
        refreshAfterLoad = true;
    requestRepaint();
    emit finished();
    return true;
}

bool CodeEdit::readFileBytes(const QString& name, QByteArray* bytes)
{
    // Only a regular file: a pipe would block and a device need not end. A
    // document is held in memory whole; beyond the limit it is refused
    // before anything of the editor changes, also when the file grows past
    // it while it is read.
    const RegularFileRead read = readRegularFileStatus(name, maximumFileSize, true, *bytes);
    // Each failure is reported to the user here, so callers only need to stop on false.
    switch (read.status) {
    case RegularFileRead::Read:
        return true;
    case RegularFileRead::NotOpened:
        reportFileError(QStringLiteral("Can't read file"), QStringLiteral("Can't open %1 for reading").arg(name));
        break;
    case RegularFileRead::TooLarge:
        reportFileError(QStringLiteral("Can't read file"),
                        QStringLiteral("Can't read %1: the file is too large (%2 bytes)").arg(name).arg(read.size));
        break;
    case RegularFileRead::Failed:
        reportFileError(QStringLiteral("Can't read file"), QStringLiteral("Can't read %1: %2").arg(name, read.error));
        break;
    }
    return false;
}

QByteArray CodeEdit::encodedText()
{
    QString name = textCodecName;
    if (name.isEmpty() || name == QLatin1String("Default")) {
        EnvironmentSettings* settings = environmentSettings();
        const QString fallback = settings ? settingText(settings->textEditorDefaultCodec) : QString();
        if (!fallback.isEmpty() && fallback != QLatin1String("Default"))
            name = fallback;
    }
    // Settles an unknown mode for good: the member itself is changed, not just this output.
    if (lineEndingMode == 3)
        lineEndingMode = options.defaultLineEnding;
    QTextCodec* codec = codecForName(name.toLatin1().constData());
    QByteArray bytes;
    const ByteOrderMark* mark = markOfKind(byteOrderMark);
    // The mark is tested against the codec in use now, so a file loaded as UTF-16LE and switched
    // to UTF-8 is written without its old mark.
    if (markBelongsTo(mark, codec))
        bytes.append(mark->bytes, mark->length);
    if (!codec)
        return bytes;
    const QString ending = lineEndingMode == 0   ? QStringLiteral("\r\n")
                           : lineEndingMode == 2 ? QStringLiteral("\r")
                                                 : QStringLiteral("\n");
    const int count = document.lineCount();
    qint64 size = 0;
    for (int i = 0; i < count; ++i)
        size += document.lineRecord(i)->text.size() + ending.size();
    QString text;
    text.reserve(int(std::min<qint64>(size, std::numeric_limits<int>::max() / 2)));
    for (int i = 0; i < count; ++i) {
        // Line ends go between lines and never after the last. The lines "a" and "" therefore give
        // "a\n", just as they were split on loading.
        if (i > 0)
            text += ending;
        text += document.lineRecord(i)->text;
    }
    // One encoder for the whole text and no header of its own: the only
    // mark in the output is the one written above.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    bytes += codec->fromUnicode(text.constData(), text.size(), &state);
    return bytes;
}

void CodeEdit::writeText(QIODevice* device)
{
    // Bit 0x80 of messageMask turns on tracing, which includes a message for every line of the
    // document.
    if (messageMask & 0x80)
        trace(nullptr, 1, "Writing %s to file", qPrintable(device->objectName()));
    if (messageMask & 0x80) {
        for (int i = 0; i < document.lineCount(); ++i)
            trace(nullptr, 1, "Writing line %d: \"%s\"", i + 1, document.lineRecord(i)->text.toUtf8().constData());
    }
    device->write(encodedText());
    if (messageMask & 0x80)
        trace(nullptr, 1, "Write complete (%d lines written)", document.lineCount());
}

void CodeEdit::writeDocument(QIODevice* device)
{
    EnvironmentSettings* settings = environmentSettings();
    const bool stripTrailing = settings && settings->textEditorDeleteTrailingSpaceOnSave->boolValue();
    const int cleanupTabs = settings ? settings->textEditorCleanupTabsOnSave->intValue() : 0;
    // A value of 2 turns spaces into tabs and 1 turns tabs into spaces; other values leave tabs
    // alone. The clean-ups change the document itself before writeText runs, so the editor and the
    // file hold the same text.
    if (stripTrailing || cleanupTabs == 1 || cleanupTabs == 2) {
        // The clean-ups are one undo step that leaves the view where it was.
        const CodeBufferPosition caretBefore = caret;
        const int top = m_topLine;
        beginEdit(EditKeepView, 0);
        if (stripTrailing)
            deleteTrailingWhitespace();
        if (cleanupTabs == 2)
            tabify(0, document.lineCount() - 1);
        else if (cleanupTabs == 1)
            untabify(0, document.lineCount() - 1);
        setCaretPosition(caretBefore);
        endEdit(EditKeepView);
        if (m_topLine != top)
            setTopLine(top);
    }
    writeText(device);
    // Taken after writing, so that it describes the new file and not the one loaded earlier.
    loadedFileSize = int(device->size());
}

// Returns true if saving may go on. With ask false a possible loss simply gives false; with ask
// true the user decides, and Cancel is both the default and the Escape answer.
bool CodeEdit::checkEncoding(bool ask)
{
    // Tested first because the bytes lost on loading can't be found in the text any more; the
    // replaced text may well encode without trouble.
    if (decodingReplaced) {
        if (!ask)
            return false;
        return showRezovoMessageBox(
                   RezovoMessageBox::Warning, this, QString(), QStringLiteral("Possible loss when encoding document"),
                   QStringLiteral("This document contained bytes that are not valid in the encoding "
                                  "'%1' and were replaced.\n\nDo you want to save the document anyway?")
                       .arg(textCodecName),
                   messagebutton::Save,
                   messagebutton::Cancel | messagebutton::Default | messagebutton::Escape) == messagebutton::Save;
    }
    QTextCodec* codec = codecForName(textCodecName.toLatin1().constData());
    if (!codec)
        return true;
    // Stops at the first line that doesn't fit, so the user is asked once however many there are.
    // With ISO-8859-1, a line containing the euro sign is enough.
    for (int i = 0; i < document.lineCount(); ++i) {
        if (codec->canEncode(document.lineRecord(i)->text))
            continue;
        if (!ask)
            return false;
        return showRezovoMessageBox(
                   RezovoMessageBox::Warning, this, QString(), QStringLiteral("Possible loss when encoding document"),
                   QStringLiteral("This document contains characters that cannot be represented "
                                  "using the encoding '%1'.\n\nDo you want to save the document "
                                  "anyway?")
                       .arg(textCodecName),
                   messagebutton::Save,
                   messagebutton::Cancel | messagebutton::Default | messagebutton::Escape) == messagebutton::Save;
    }
    return true;
}

// The text goes out through the message signal as well as the box, so listeners receive it too.
void CodeEdit::reportFileError(const QString& heading, const QString& text)
{
    emit message(text);
    showRezovoMessageBox(RezovoMessageBox::Error, QApplication::activeWindow(), QString(), heading, text,
                         messagebutton::Ok | messagebutton::Default);
}

void CodeEdit::reportFileWarning(const QString& heading, const QString& text)
{
    emit message(text);
    showRezovoMessageBox(RezovoMessageBox::Warning, QApplication::activeWindow(), QString(), heading, text,
                         messagebutton::Ok | messagebutton::Default);
}

// Lines are held without their ends, so this and the two setters below touch no text; encodedText
// applies the mode at the next save.
void CodeEdit::setLineEndingCR()
{
    lineEndingMode = 2;
}

void CodeEdit::setLineEndingLF()
{
    lineEndingMode = 1;
}

void CodeEdit::setLineEndingCRLF()
{
    lineEndingMode = 0;
}

// The index must come from the list that codecNames gives for these same arguments; one out of
// range is ignored. Only the name changes: the loaded text is not decoded again, and the next save
// uses the new codec.
void CodeEdit::setTextCodecByIndex(int index)
{
    const QStringList names = TextCodecDialog::codecNames(true, false);
    if (index >= 0 && index < names.size())
        textCodecName = names.at(index);
}
