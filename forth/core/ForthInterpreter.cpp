/*
 * Reads Forth source word by word, looks each word up in the locals and then the search order, and
 * runs it, compiles a call to it or takes it as a number. Running goes through runNodes, which
 * follows ip from node to node and counts steps so that an interrupt or a spent budget can stop
 * it. Errors travel as ForthException until interpretForth turns them into text and drops the
 * half-built state. evaluate and includeSource switch the source and put the old one back on every
 * way out. A source must be set before interpretForth is called, because parsing reads its buffer
 * at once.
 */
#include "ForthInterpreter.h"

#include "ForthNodes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nodes between two looks at the interrupt flag.
constexpr int64_t checkInterval = 4096;

// Shared by all interpreters in the process, so it is atomic: two threads naming regions at once
// get different numbers.
std::atomic<int> anonymousRegions{0};

// Bytes from 127 up count as blanks too, so a Latin-1 letter such as 0xE9 ends a word just as a
// space does.
bool isBlank(unsigned char c)
{
    return c < 33 || c >= 127;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Gives values up to 35 whatever the base, so the caller must still compare the result with its
// base.
int digitValue(QChar c)
{
    ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    return -1;
}

// strtod in the C locale, whatever LC_NUMERIC says.
double cStrtod(const char* text)
{
    // Made once, on the first call, and kept for the life of the process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, cLocale);
}

// The file as a stream in a C file mode ("r", "r+" or "w", with or without
// "b"), or null with errno set. The open does not wait (a FIFO would block it)
// and only a regular file is taken; "w" empties the file only once it is known
// to be one.
FILE* openRegularFile(const QByteArray& path, const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    const bool writing = mode[0] == 'w';
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= update ? O_RDWR : writing ? O_WRONLY | O_CREAT : O_RDONLY;
    const int descriptor = ::open(path.constData(), flags, 0666);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    int error = 0;
    if (fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else if ((writing && ftruncate(descriptor, 0) != 0) ||
             fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    FILE* file = error ? nullptr : fdopen(descriptor, mode);
    // On success the stream owns the descriptor, so it is closed here only on failure. The error
    // is saved first because close may change errno.
    if (!file) {
        if (!error)
            error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
}

} // namespace

StackwrenMessageInterface::~StackwrenMessageInterface() = default;

ForthInterpreter::ForthInterpreter() = default;

ForthInterpreter::~ForthInterpreter()
{
    // This list holds plain pointers and needs deleting by hand; word objects and word lists go
    // with their unique_ptr vectors.
    qDeleteAll(includeSources);
}

// With a space as delimiter this skips blanks and takes the next run of non-blanks; with any other
// it skips repeated delimiters and leaves the rest to parseTo. An empty result means that nothing
// was left on the line.
QString ForthInterpreter::parseWord(char delimiter, bool record, bool keepCase)
{
    const char* line = source->buffer;
    int64_t length = int64_t(strlen(line));
    // toIn is a public field, so a value outside the current line is pulled back before it indexes
    // the buffer.
    toIn = std::min(std::max<int64_t>(toIn, 0), length);
    if (delimiter == ' ') {
        while (toIn < length && isBlank(static_cast<unsigned char>(line[toIn])))
            ++toIn;
        if (record)
            lastWordPosition = ForthPosition{source->column, source->line, source->name};
        // Empty but not null, because a null name makes addDefinition skip a definition.
        QString word = QStringLiteral("");
        if (toIn == length)
            return word;
        int64_t start = toIn;
        while (toIn < length && !isBlank(static_cast<unsigned char>(line[toIn])))
            ++toIn;
        word.reserve(int(toIn - start));
        for (int64_t i = start; i < toIn; ++i)
            word += QLatin1Char(keepCase ? line[i] : upper(line[i]));
        // Steps over exactly one separator, so that a following parseTo starts right behind it:
        // after the first word of "( a b)" toIn is 2, at the a.
        if (toIn < length)
            ++toIn;
        source->column = int32_t(toIn);
        return word;
    }
    while (toIn < length && line[toIn] == delimiter)
        ++toIn;
    source->column = int32_t(toIn);
    if (record)
        lastWordPosition = ForthPosition{source->column, source->line, source->name};
    QString word = parseTo(delimiter);
    return keepCase ? word : word.toUpper();
}

// Unlike parseWord this skips no leading delimiters, so a delimiter at toIn gives an empty text.
// From 0 in "abc) x" with ")" it returns "abc" and leaves toIn at 4; without a closing delimiter
// it takes the rest of the line.
QString ForthInterpreter::parseTo(char delimiter)
{
    const char* line = source->buffer;
    int64_t length = int64_t(strlen(line));
    toIn = std::min(std::max<int64_t>(toIn, 0), length);
    int64_t start = toIn;
    auto ends = [&](char c) { return delimiter == ' ' ? isBlank(static_cast<unsigned char>(c)) : c == delimiter; };
    while (toIn < length && !ends(line[toIn]))
        ++toIn;
    QString text = QString::fromLatin1(line + start, int(toIn - start));
    if (text.isNull())
        text = QStringLiteral("");
    if (toIn < length)
        ++toIn;
    source->column = int32_t(toIn);
    return text;
}

// The floating form is tried first and needs an upper-case E, which parseWord supplies by folding
// case. 1E is thus the float 1.0, while $1E has a character no float may hold and becomes
// hexadecimal 30.
bool ForthInterpreter::convertNumber(const QString& word, ForthCell& cell)
{
    if (word.isEmpty())
        return false;
    bool floatSyntax = true;
    bool exponent = false;
    for (QChar c : word) {
        ushort u = c.unicode();
        if (u == 'E')
            exponent = true;
        else if (!(u == '+' || u == '-' || u == '.' || (u >= '0' && u <= '9')))
            floatSyntax = false;
    }
    if (floatSyntax && exponent) {
        QByteArray text = word.toLatin1();
        // Forth allows an exponent without digits: 1E is passed on as 1E0.
        if (text.endsWith('E'))
            text += '0';
        cell = ForthCell(cStrtod(text.constData()));
        return true;
    }
    int i = 0;
    int n = word.size();
    bool negative = false;
    // The sign comes before the base prefix, so -$1F is -31.
    if (word[i] == QLatin1Char('-') || word[i] == QLatin1Char('+')) {
        negative = word[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n) {
        if (word[i] == QLatin1Char('#')) {
            ++i;
        } else if (word[i] == QLatin1Char('%')) {
            base = 2;
            ++i;
        } else if (word[i] == QLatin1Char('$')) {
            base = 16;
            ++i;
        }
    }
    uint64_t value = 0;
    int digits = 0;
    int points = 0;
    for (; i < n; ++i) {
        if (word[i] == QLatin1Char('.')) {
            ++points;
            continue;
        }
        int digit = digitValue(word[i]);
        if (digit < 0 || digit >= base)
            break;
        // Unsigned arithmetic wraps instead of overflowing, so $FFFFFFFFFFFFFFFF becomes the cell
        // -1.
        value = value * uint64_t(base) + uint64_t(digit);
        ++digits;
    }
    // Double-cell numbers (with a point) are not supported.
    if (digits == 0 || points > 0)
        return false;
    // Negating while still unsigned lets the smallest 64-bit value, -9223372036854775808, be
    // formed without signed overflow.
    cell = ForthCell(int64_t(negative ? 0 - value : value));
    return true;
}

QString ForthInterpreter::interpretForth()
{
    size_t loopFrames = loopStack.size();
    // Its destructor lowers the depth on return and after the handler alike. Inside the handler
    // this level is still counted, so a depth of 1 there means that no outer interpreter is left
    // to stop.
    struct Depth {
        int32_t& depth;
        ~Depth() { --depth; }
    } depth{++interpretDepth};
    try {
        interpretSource();
        return QString();
    } catch (const ForthException& exception) {
        // The outermost interpreter has seen the interrupt: it is done with.
        if (exception.code == -28 && interpretDepth == 1)
            interruptRequested.store(false, std::memory_order_relaxed);
        QString text = forthThrowText(exception);
        if (messageInterface)
            messageInterface->error(text);
        // Loop frames of words this source ran are dropped (frames below
        // belong to a word that runs it); the abandoned definition's
        // control-flow records and locals go with it.
        if (loopStack.size() > loopFrames)
            loopStack.resize(loopFrames);
        // This leaves the data and return stacks as they are.
        recoverFromError();
        return text;
    }
}

void ForthInterpreter::interpretSource()
{
    ip = nullptr;
    toIn = 0;
    for (;;) {
        // Folding to upper case makes lookups independent of how the source is typed, and
        // recording the position lets locateDefinition place a word defined next.
        QString word = parseWord(' ', true, false);
        // An empty word means the line is used up; refill either supplies another one or ends the
        // source.
        if (word.isEmpty()) {
            if (!source->refill(*this))
                return;
            continue;
        }
        // Locals are searched first, so a local hides a dictionary word of the same name.
        PCFA* definition = localsWordList ? findInWordList(localsWordList, word) : nullptr;
        if (!definition)
            definition = findWord(word);
        if (definition) {
            // Immediate words run even while compiling, which lets them act on the definition
            // being built.
            if (state != 0 && !definition->isImmediate())
                compileNode(make<PCall>(definition));
            else
                runNodes(definition);
            continue;
        }
        // Numbers come after the dictionary, so a defined word that looks like a number wins.
        ForthCell cell;
        if (!convertNumber(word, cell))
            throw ForthException(-13, word);
        if (state != 0) {
            compileNode(make<PLiteralChild>(cell));
        } else {
            if (cell.kind == CellLiteral)
                cell.value = int32_t(cell.value);
            dataStack.push(cell);
        }
    }
}

// Loop frames are not cut here, because only interpretForth and includeSource know the depth to
// return to. Resetting ip matters as runNodes does not restore it when a node throws.
void ForthInterpreter::recoverFromError()
{
    state = 0;
    currentDefinition = nullptr;
    controlStack.clear();
    localsWordList = nullptr;
    ip = nullptr;
}

QString ForthInterpreter::evaluate(const QByteArray& text)
{
    Source* savedSource = source;
    int64_t savedToIn = toIn;
    // A nested evaluation gives the running word back its place.
    struct Restore {
        ForthInterpreter& interp;
        Source* source;
        int64_t toIn;
        pcode* ip;
        ~Restore()
        {
            interp.source = source;
            interp.toIn = toIn;
            interp.ip = ip;
        }
    } restore{*this, savedSource, savedToIn, ip};
    // Owns the text for as long as source points at it. Being declared after restore, it is
    // destroyed first, and the old source is put back right afterwards.
    std::unique_ptr<StringSource> line;
    try {
        // A failure here comes before interpretForth can catch anything, so it is reported and
        // cleaned up in the same way.
        line.reset(new StringSource(text));
    } catch (const ForthException& exception) {
        QString message = forthThrowText(exception);
        if (messageInterface)
            messageInterface->error(message);
        recoverFromError();
        return message;
    }
    // An interrupt requested while no line ran is not meant for this one.
    if (!savedSource)
        interruptRequested.store(false, std::memory_order_relaxed);
    source = line.get();
    return interpretForth();
}

bool ForthInterpreter::openIncludeFile(const QString& fileName, const char* mode, int64_t& fileId, int& errorNumber)
{
    // A C path ends at the first null character, so such a name would open a different file from
    // the one given.
    if (fileName.contains(QChar(0))) {
        errorNumber = ENOENT;
        return false;
    }
    // Closed files keep their entry with a null file, so open files are counted separately from
    // ids used. Reaching either limit gives EMFILE.
    int open = 0;
    for (const FileSource* entry : includeSources)
        open += entry->file ? 1 : 0;
    if (open >= maxOpenFiles || includeSources.size() >= maxFileIds) {
        errorNumber = EMFILE;
        return false;
    }
    FILE* file = openRegularFile(QFile::encodeName(fileName), mode);
    if (!file) {
        errorNumber = errno;
        return false;
    }
    // The id is the list index plus one: with two entries present the new file gets id 3 and lands
    // at index 2. Removing or reordering entries would break the ids already handed out.
    fileId = includeSources.size() + 1;
    includeSources.append(new FileSource(fileName, file));
    errorNumber = 0;
    return true;
}

// An id stays valid after its file is closed, so a caller that needs an open file must check the
// entry's file as well.
FileSource* ForthInterpreter::includeFile(int64_t fileId) const
{
    if (fileId < 1 || fileId > includeSources.size())
        return nullptr;
    return includeSources[int(fileId - 1)];
}

void ForthInterpreter::includeSource(int64_t fileId)
{
    FileSource* file = includeFile(fileId);
    if (!file)
        throw ForthException(-37, QStringLiteral("no file with id %1").arg(fileId));
    // A refused file is closed here because Restore, which closes it otherwise, does not exist
    // yet.
    if (includeDepth >= maxIncludeDepth) {
        file->close();
        throw ForthException(
            -37, QStringLiteral("%1: inclusions nested deeper than %2").arg(file->name).arg(maxIncludeDepth));
    }
    // Built before any of these fields change, so it captures the caller's values. Its decrement
    // of includeDepth pairs with the increment right after it.
    struct Restore {
        ForthInterpreter& interp;
        FileSource* file;
        int64_t sourceId;
        Source* source;
        int64_t toIn;
        pcode* ip;
        ~Restore()
        {
            file->close();
            interp.sourceId = sourceId;
            interp.source = source;
            interp.toIn = int32_t(toIn);
            interp.ip = ip;
            --interp.includeDepth;
        }
    } restore{*this, file, sourceId, source, toIn, ip};
    ++includeDepth;
    sourceId = fileId;
    source = file;
    // The first line is read by the interpreter, so that a refused line is
    // reported like any other error.
    file->buffer[0] = 0;
    const size_t loopFrames = loopStack.size();
    try {
        interpretSource();
    } catch (ForthException& exception) {
        // The innermost file names the place; the enclosing ones pass it on.
        if (exception.file.isEmpty()) {
            // The handler runs before Restore closes the file, so the line is still the one that
            // failed.
            exception.file = file->name;
            exception.line = file->line;
        }
        // What the file left unfinished goes, as at the console.
        if (loopStack.size() > loopFrames)
            loopStack.resize(loopFrames);
        recoverFromError();
        throw;
    }
}

// Each node finds ip already set to its successor and may overwrite it to branch; a null ip ends
// the run. Nested runs save ip, so the calling chain goes on where it was.
void ForthInterpreter::runNodes(pcode* first)
{
    // Taken before anything changes, so a refused nesting leaves ip untouched.
    CallGuard guard(*this);
    pcode* saved = ip;
    pcode* node = first;
    while (node) {
        if (--stepsUntilCheck < 0)
            checkSteps();
        ip = node->next;
        node->execute(*this);
        node = ip;
    }
    ip = saved;
}

void ForthInterpreter::setStepBudget(int64_t steps)
{
    stepBudget = steps;
    // Makes the very next node call checkSteps, so the new limit does not wait for the rest of an
    // old chunk.
    stepsUntilCheck = 0;
}

void ForthInterpreter::checkSteps()
{
    // The flag is left set and the counter negative, so the next node to run throws again until
    // interpretForth clears the request.
    if (interruptRequested.load(std::memory_order_relaxed))
        throw ForthException(-28);
    if (stepBudget < 0) {
        stepsUntilCheck = checkInterval;
        return;
    }
    if (stepBudget == 0) {
        // Keeps the counter at its end, so any further node throws too until a new budget is set.
        stepsUntilCheck = 0;
        throw ForthException(-28, QStringLiteral("step budget spent"));
    }
    // The budget is handed out in chunks so that runNodes only decrements a counter. A budget of
    // 10000 goes out as 4096, 4096 and 1808, and node 10001 throws. The node that triggered the
    // check belongs to the new chunk, hence the minus one.
    int64_t chunk = std::min(stepBudget, checkInterval);
    stepBudget -= chunk;
    stepsUntilCheck = chunk - 1;
}

void ForthInterpreter::compileNode(pcode* node)
{
    if (!currentDefinition)
        throw ForthException(-256);
    currentDefinition->append(node);
}

PCFA* ForthInterpreter::finishDefinition()
{
    if (!currentDefinition)
        return nullptr;
    currentDefinition->seal();
    // Only the locals go; currentDefinition stays set, which lets requireOpenDefinition tell a
    // sealed definition (-270) from none at all (-256).
    localsWordList = nullptr;
    return currentDefinition;
}

void ForthInterpreter::requireCompiling()
{
    if (state == 0)
        throw ForthException(-14);
}

void ForthInterpreter::requireOpenDefinition()
{
    if (!currentDefinition)
        throw ForthException(-256);
    if (currentDefinition->sealed)
        throw ForthException(-270, currentDefinition->name);
}

void ForthInterpreter::compileExit()
{
    requireOpenDefinition();
    // All exits of a definition share one label, made at the first of them.
    if (!currentDefinition->exitLabel)
        currentDefinition->exitLabel = make<PLabel>();
    compileNode(make<PBranch>(currentDefinition->exitLabel));
}

void ForthInterpreter::ensureDataSpace()
{
    if (dataSpace)
        return;
    // make also ties the region to the interpreter's storage budget.
    dataSpace = make<PIMemory>();
    dataSpace->name = QString::asprintf("(ANON#%d)", ++anonymousRegions);
}

void ForthInterpreter::locateDefinition(pcode* definition)
{
    definition->line = lastWordPosition.line;
    // A null file would make addDefinition report the word as a built-in, so a missing name is
    // stored as an empty one.
    definition->file = lastWordPosition.file.isNull() ? QStringLiteral("") : lastWordPosition.file;
}

ForthWordList* ForthInterpreter::makeWordList(pcode* owner)
{
    if (wordListCount == maxWordLists)
        throw ForthException(-49);
    auto* list = new ForthWordList;
    ownedWordLists.emplace_back(list);
    list->ownerWord = owner;
    // The wid is the list's index in wordLists, starting at 0.
    list->wid = wordListCount;
    wordLists[wordListCount++] = list;
    return list;
}

PCFA* ForthInterpreter::findWord(const QString& name) const
{
    // The list pushed last is searched first, so its words hide equal names further down.
    for (int32_t i = searchOrderCount - 1; i >= 0; --i) {
        if (PCFA* definition = findInWordList(searchOrder[i], name))
            return definition;
    }
    return nullptr;
}

// The list must not be null, since findWord looks into each entry without a check.
void ForthInterpreter::pushSearchOrder(ForthWordList* list)
{
    if (searchOrderCount == maxSearchOrder)
        throw ForthException(-49);
    searchOrder[searchOrderCount++] = list;
}

void ForthInterpreter::popSearchOrder()
{
    if (searchOrderCount == 0)
        throw ForthException(-50);
    searchOrder[--searchOrderCount] = nullptr;
}

QStringList ForthInterpreter::topWordListNames() const
{
    if (searchOrderCount == 0)
        return QStringList();
    return searchOrder[searchOrderCount - 1]->words.keys();
}

void ForthInterpreter::addToCurrentWordList(PCFA* definition)
{
    if (!currentWordList)
        throw ForthException(-266);
    currentWordList->addDefinition(*this, definition);
}

PCFA* addForthWord(ForthInterpreter& interp, pcode* primitive, const QString& name, int32_t flags)
{
    // Ownership is taken first, so the primitive is still freed if make throws at the object
    // limit.
    interp.adopt(primitive);
    auto* wrapper = interp.make<PColonChild>();
    wrapper->name = name;
    wrapper->flags = flags;
    primitive->name = name;
    wrapper->append(primitive);
    wrapper->seal();
    // The name must be set by now, or addDefinition would skip the word. With one node in a sealed
    // body, later calls can take PCall's short path.
    interp.addToCurrentWordList(wrapper);
    return wrapper;
}

PCFA* addForthConstant(ForthInterpreter& interp, const QString& name, const ForthCell& cell)
{
    auto* constant = interp.make<PPrivateCFA>();
    constant->name = name;
    constant->append(interp.make<PLiteralChild>(cell));
    constant->seal();
    interp.addToCurrentWordList(constant);
    return constant;
}
