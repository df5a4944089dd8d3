#pragma once
// One Forth interpreter: stacks, dictionary and search order, the definition
// being compiled, the input source and the outer and inner interpreters.

#include "ForthDictionary.h"
#include "ForthSource.h"
#include "ForthStack.h"
#include "PCode.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The output, error and warning channel of an interpreter.
class StackwrenMessageInterface {
public:
    virtual ~StackwrenMessageInterface();
    virtual void output(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A text about a definition's location (its line and file).
    virtual void warning(int32_t line, const QString& file, const QString& text) = 0;
};

struct ForthLoopFrame {
    int64_t index;
    int64_t limit;
    pcode* loopStart;
};

struct ForthPosition {
    int32_t column = 0;
    int32_t line = 0;
    QString file;
};

class ForthInterpreter {
public:
    static constexpr int maxWordLists = 8;
    static constexpr int maxSearchOrder = 8;
    // Nested definitions deeper than this throw -5; well inside a 2 MiB stack.
    static constexpr int maxCallDepth = 1000;
    // Cells all data regions together may store.
    static constexpr int64_t defaultStorageBudget = int64_t(1) << 22;
    static constexpr size_t maxCodeObjects = size_t(1) << 21;
    // Counted loops nested deeper than this throw -7.
    static constexpr size_t maxLoopFrames = size_t(1) << 16;
    // Inclusions nested deeper than this are refused with -37.
    static constexpr int maxIncludeDepth = 64;
    // Files an interpreter may hold open at once; more fail with EMFILE.
    static constexpr int maxOpenFiles = 100;
    // Files an interpreter may open in its life: ids are not used again and
    // each keeps its entry, so that opening in a loop cannot take all memory.
    static constexpr int maxFileIds = 1 << 14;

    ForthInterpreter();
    ForthInterpreter(const ForthInterpreter&) = delete;
    ForthInterpreter& operator=(const ForthInterpreter&) = delete;
    ~ForthInterpreter();

    // Makes a word object owned by the interpreter; -8 once codeObjectLimit
    // exist, so compiling in a loop cannot take all memory.
    template <class T, class... Args> T* make(Args&&... args)
    {
        if (ownedCode.size() >= codeObjectLimit)
            throw ForthException(-8, QStringLiteral("dictionary overflow"));
        T* object = new T(std::forward<Args>(args)...);
        ownedCode.emplace_back(object);
        if constexpr (std::is_base_of<PMemory, T>::value)
            object->storageBudget = &storageBudget;
        return object;
    }
    // Takes a word object made with new.
    void adopt(pcode* object) { ownedCode.emplace_back(object); }

    // Outer interpreter.
    QString parseWord(char delimiter, bool record, bool keepCase);
    QString parseTo(char delimiter);
    // Interprets the source to its end. An error ends it, is reported through
    // the message interface and its text is returned; empty on success.
    QString interpretForth();
    // Interprets one line of text; returns the error text or an empty string.
    QString evaluate(const QByteArray& text);
    // Opens a file as a new include source. File ids start at 1, so that a
    // SOURCE-ID of 0 always means that no file is being included. Only a
    // regular file is opened (a FIFO or a device would block): anything else
    // fails with EISDIR or EINVAL.
    bool openIncludeFile(const QString& fileName, const char* mode, int64_t& fileId, int& errorNumber);
    // The include source of a file id; null when there is none.
    FileSource* includeFile(int64_t fileId) const;
    // Interprets an open file to its end and closes it; the source, source id
    // and input position are restored on every way out. An error inside the
    // file leaves as its ForthException, marked with the file and line where
    // it was raised: it ends every enclosing inclusion until a CATCH or the
    // outer interpreter takes it.
    void includeSource(int64_t fileId);
    // Converts a word as a number; false when it is none.
    static bool convertNumber(const QString& word, ForthCell& cell);

    // Inner interpreter.
    void runNodes(pcode* first);
    // Counts one nesting of the inner interpreter for its lifetime; -5 past
    // maxCallDepth.
    class CallGuard {
    public:
        explicit CallGuard(ForthInterpreter& interp) : depth(interp.callDepth)
        {
            if (depth >= maxCallDepth)
                throw ForthException(-5);
            ++depth;
        }
        CallGuard(const CallGuard&) = delete;
        CallGuard& operator=(const CallGuard&) = delete;
        ~CallGuard() { --depth; }

    private:
        int32_t& depth;
    };
    // Asks the running line to stop with -28; may be called from any thread.
    // The request holds until the outermost interpreter has seen it (or the
    // next outermost line starts), so that nothing on the way out swallows it.
    void requestInterrupt() { interruptRequested.store(true, std::memory_order_relaxed); }
    // Limits the nodes the following lines may run (-28 when spent); negative
    // for no limit.
    void setStepBudget(int64_t steps);

    // Definition building.
    void compileNode(pcode* node);
    PCFA* finishDefinition();
    void requireCompiling();
    void requireOpenDefinition();
    void compileExit();
    void ensureDataSpace();
    // Sets a new definition's location from the last recorded word.
    void locateDefinition(pcode* definition);

    // Dictionary.
    ForthWordList* makeWordList(pcode* owner);
    PCFA* findWord(const QString& name) const;
    void pushSearchOrder(ForthWordList* list);
    void popSearchOrder();
    QStringList topWordListNames() const;
    void addToCurrentWordList(PCFA* definition);

    QList<FileSource*> includeSources;
    ForthWordList* currentWordList = nullptr;
    ForthWordList* forthWordList = nullptr;
    ForthWordList* searchOrder[maxSearchOrder] = {};
    int32_t searchOrderCount = 0;
    ForthWordList* wordLists[maxWordLists] = {};
    int32_t wordListCount = 0;
    ForthWordList* localsWordList = nullptr;
    PMemory* dataSpace = nullptr;
    PCFA* currentDefinition = nullptr;
    pcode* ip = nullptr;
    // Innermost loop at the back.
    std::vector<ForthLoopFrame> loopStack;
    int64_t toIn = 0;
    int64_t state = 0;
    Source* source = nullptr;
    int64_t sourceId = 0;
    ForthPosition lastWordPosition;
    ForthStack dataStack;
    ForthStack returnStack;
    ControlStack controlStack;
    StackwrenMessageInterface* messageInterface = nullptr;

    int32_t callDepth = 0;
    int32_t includeDepth = 0;
    int64_t storageBudget = defaultStorageBudget;
    size_t codeObjectLimit = maxCodeObjects;

private:
    // The outer interpreter's loop; errors leave as exceptions.
    void interpretSource();
    void checkSteps();
    // Drops what an error leaves behind.
    void recoverFromError();

    std::vector<std::unique_ptr<pcode>> ownedCode;
    std::vector<std::unique_ptr<ForthWordList>> ownedWordLists;
    // Steps until the next look at the interrupt flag and the budget.
    int64_t stepsUntilCheck = 0;
    // Outer interpreters running, the outermost first.
    int32_t interpretDepth = 0;
    int64_t stepBudget = -1;
    std::atomic<bool> interruptRequested{false};
};

// Enters a built-in primitive under a name, wrapped in a sealed definition;
// takes the primitive, which is made with new.
PCFA* addForthWord(ForthInterpreter& interp, pcode* primitive, const QString& name, int32_t flags);
PCFA* addForthConstant(ForthInterpreter& interp, const QString& name, const ForthCell& cell);
