/*
 * Lets a script fill the threads window through a global Threads object, and sorts and colours the
 * rows it adds. installThreadsObject binds the script methods to one class object, and call
 * dispatches on the method id. Methods without a 2 in their name work on the main list, the others
 * on one of the extra lists, which selectList finds by name. Column settings made by the script go
 * into the shared ThreadsDisplayState, which the rows read back when they are drawn or compared.
 */
#include "ThreadsScript.h"

#include "gui/lists/RezovoListView.h"
#include "images/Pixmaps.h"
#include "qtx/Directories.h"
#include "script/engine/ESNatives.h"
#include "script/engine/ESObject.h"

#include <QHeaderView>

#include <memory>

// Returns to the settings that hold until a script calls setColor or setSortByNumber: state text
// in column 2 and no numeric columns. Clearing listNames also frees the list indexes, so names are
// numbered from 0 again.
void ThreadsDisplayState::reset()
{
    listNames.clear();
    numericColumns = 0;
    stateColumn = 2;
    runnableText = QStringLiteral("runnable");
    executingText = QStringLiteral("executing");
    waitText = QStringLiteral("wait");
}

ThreadsDisplayState& threadsDisplayState()
{
    static ThreadsDisplayState state;
    return state;
}

// ---------------------------------------------------------------------------
// ThreadsWindowListViewItem

ThreadsWindowListViewItem::ThreadsWindowListViewItem(Q3ListView* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after)
{
}

ThreadsWindowListViewItem::ThreadsWindowListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after)
{
}

ThreadsWindowListViewItem::~ThreadsWindowListViewItem() = default;

// Only column 0 has an icon, chosen by the text in the state column. The tests look for a
// substring and the first hit wins: with the default texts "waiting" contains "wait" and gives
// red, while "stopped" matches none and gives grey.
const QPixmap* ThreadsWindowListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    const ThreadsDisplayState& state = threadsDisplayState();
    const QString stateText = text(state.stateColumn);
    if (stateText.contains(state.runnableText))
        return yellowSquareIcon();
    if (stateText.contains(state.executingText))
        return greenSquareIcon();
    if (stateText.contains(state.waitText))
        return redSquareIcon();
    return greySquareIcon();
}

// Column 0 sorts by ordinal, the position at which the row was added, and not by its text: as text
// "10" would come before "9". A row of another class, such as a group heading, has no ordinal, so
// this row goes before it.
int ThreadsWindowListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    auto* row = dynamic_cast<ThreadsWindowListViewItem*>(other);
    if (column == 0) {
        if (!row)
            return -1;
        const unsigned mine = unsigned(ordinal), theirs = unsigned(row->ordinal);
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    // The range test keeps the shift within the 32 bits of the set.
    if (column >= 0 && column < 32 && (threadsDisplayState().numericColumns & (1u << column))) {
        const auto number = [](const QString& text) {
            bool ok = false;
            // Text that is no unsigned decimal number counts as 0. The value is then compared as
            // signed, so 4294967295 becomes -1 and sorts before 0.
            const quint32 value = text.toUInt(&ok, 10);
            return ok ? qint32(value) : 0;
        };
        const qint32 mine = number(text(column));
        const qint32 theirs = other ? number(other->text(column)) : 0;
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    return RezovoListViewItem::compare(other, column, ascending);
}

// ---------------------------------------------------------------------------
// ThreadsWindowScriptObjectClass

ThreadsWindowScriptObjectClass::ThreadsWindowScriptObjectClass() : ESClass("Object") {}

void ThreadsWindowScriptObjectClass::installThreadsObject(ThreadsWindowScriptObjectClass* scriptObject,
                                                          ESContext* context)
{
    static const ESMethodDescriptor methods[] = {
        {"clear", "Debug.prototype.clear", 0, 0, Clear, nullptr},
        {"newqueue", "Debug.prototype.newqueue", 1, 0, NewQueue, nullptr},
        {"add", "Debug.prototype.add", 1, 0, Add, nullptr},
        {"setColumns", "Debug.prototype.setColumns", 1, 0, SetColumns, nullptr},
        {"setSortByNumber", "Debug.prototype.setSortByNumber", 1, 0, SetSortByNumber, nullptr},
        {"setColor", "Debug.prototype.setColor", 1, 0, SetColor, nullptr},
        {"setColumns2", "Debug.prototype.setColumns2", 1, 0, SetColumns2, nullptr},
        {"newqueue2", "Debug.prototype.newqueue2", 1, 0, NewQueue2, nullptr},
        {"add2", "Debug.prototype.add2", 1, 0, Add2, nullptr},
        {"shown", "Debug.prototype.shown", 1, 0, Shown, nullptr},
    };
    ESObject* threads = context->newPlainObject();
    context->putProperty(context->globalObject, context->internString(QStringLiteral("Threads")), ESValue(threads));
    // Each method is tied to scriptObject, so a script's Threads.add(...) ends up in call with Add
    // as the method id.
    for (const ESMethodDescriptor& method : methods)
        context->defineHostMethod(threads, method, context->functionPrototype, scriptObject);
    context->globalClass->addLoadPath(rezovoDir());
}

// Turns a list name into an index that stays the same until the names are reset. A new name takes
// the next free index on first use: "Timers" gets 0, "Queues" 1, and "Timers" again 0. The append
// relies on throwError not returning once all indexes are taken.
int ThreadsWindowScriptObjectClass::selectList(ESContext* context, const ESValue& listName)
{
    QStringList& names = threadsDisplayState().listNames;
    const QString text = context->toString(listName);
    int index = names.indexOf(text);
    if (index < 0) {
        // Sixteen lists exist; a further name would index past them.
        if (names.size() >= ListCount)
            context->throwError(context->errorConstructor(), QStringLiteral("too many lists"));
        names.append(text);
        index = names.size() - 1;
    }
    return index;
}

namespace {

// Adds an open heading row with the name in its first column and the other texts blank, placed
// after the given item.
Q3ListViewItem* makeGroup(RezovoListView* list, Q3ListViewItem* after, const QString& name)
{
    auto* group = new RezovoListViewItem(list, after, name, QString(), QString(), QString(), QString(), QString(),
                                         QString(), QString());
    group->setHeadingStyle(1);
    group->setOpen(true);
    return group;
}

} // namespace

// Runs the script method named by the function's id. Main list methods that add rows or columns do
// nothing while mainList is null, and those for the extra lists likewise when the chosen list is
// null, although its name still takes an index.
void ThreadsWindowScriptObjectClass::call(ESContext* context, ESObject* function, ESObject* thisObject,
                                          int argumentCount, ESValue* arguments)
{
    (void)thisObject;
    auto argument = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    auto text = [&](int index) { return context->toString(argument(index)); };
    ThreadsDisplayState& state = threadsDisplayState();
    ESValue result = esUndefined;
    switch (function->methodId) {
    case Clear:
        if (mainList)
            mainList->clear();
        // Clearing a list deletes its items, so the remembered groups and rows must be forgotten
        // too, or the next add would use a dangling pointer.
        currentGroup = lastRow = nullptr;
        for (int i = 0; i < ListCount; ++i) {
            if (lists[i])
                lists[i]->clear();
            listGroups[i] = listLastRows[i] = nullptr;
        }
        break;
    case NewQueue:
        if (mainList) {
            currentGroup = makeGroup(mainList, currentGroup, text(0));
        }
        break;
    case Add: {
        if (!mainList)
            break;
        auto* last = dynamic_cast<ThreadsWindowListViewItem*>(lastRow);
        // The ordinal of the last added row is tested, so the limit applies within a group when
        // groups are in use. The flag is set before the throw, so it stays set after the script
        // error.
        if (last && last->ordinal == maximum) {
            maximumReached = true;
            context->throwError(context->errorConstructor(),
                                QStringLiteral("Maximum thread number to display reached"));
        }
        // The last argument identifies the thread and the ones before it are column texts. With
        // add("Main", "5", "wait", 3), n is 3: columns 0 to 2 are filled and the thread id is 3.
        // An object in last place is read as an array of saved register words instead, leaving the
        // id 0.
        const int n = qMax(0, argumentCount - 1);
        const ESValue identity = argument(n);
        quint32 threadId = 0;
        std::vector<qint32> registers;
        if (identity.type == ESValue::Number) {
            threadId = context->toUint32(identity);
        } else if (identity.type == ESValue::Object) {
            int count = 0;
            // The returned array is owned here and released with delete[] at the end of this
            // block.
            std::unique_ptr<uint32_t[]> words(context->wordArrayArgument(identity, count));
            for (int i = 0; i < count; ++i)
                registers.push_back(qint32(words[size_t(i)]));
        }
        ThreadsWindowListViewItem* row = currentGroup ? new ThreadsWindowListViewItem(currentGroup, lastRow)
                                                      : new ThreadsWindowListViewItem(mainList, lastRow);
        row->threadId = threadId;
        row->savedRegisters = std::move(registers);
        lastRow = row;
        // Taken after the row was constructed, so the count includes the row itself and the first
        // row of a group gets 1.
        row->ordinal = currentGroup ? currentGroup->childCount() : mainList->childCount();
        for (int i = 0; i < n; ++i)
            row->setText(i, text(i));
        state.threadNames.append(text(0));
        break;
    }
    case SetColumns:
        if (!mainList)
            break;
        // At least one column is added, even for a call without arguments.
        for (int i = 0; i < qMax(1, argumentCount); ++i)
            mainList->addColumn(text(i));
        mainList->header()->show();
        break;
    case SetSortByNumber: {
        if (!mainList)
            break;
        const QString title = text(0);
        for (int c = 0; c < mainList->columns(); ++c) {
            // Columns are found by title, so setColumns has to run first; an unknown title changes
            // nothing. A title in column 3 sets bit 3, which compare then tests.
            if (mainList->columnText(c) != title)
                continue;
            // The numeric columns are one 32-bit set.
            if (c >= 32)
                context->throwError(context->errorConstructor(), QStringLiteral("column out of range"));
            state.numericColumns |= 1u << c;
            break;
        }
        break;
    }
    case SetColor: {
        // The three state texts take effect even if the title in argument 0 matches no column;
        // stateColumn then keeps its earlier value.
        state.runnableText = text(1);
        state.executingText = text(2);
        state.waitText = text(3);
        const QString title = text(0);
        for (int c = 0; mainList && c < mainList->columns(); ++c) {
            if (mainList->columnText(c) == title) {
                state.stateColumn = c;
                break;
            }
        }
        break;
    }
    case SetColumns2: {
        const int index = selectList(context, argument(0));
        RezovoListView* list = lists[index];
        if (!list)
            break;
        for (int i = 1; i < argumentCount; ++i)
            list->addColumn(text(i));
        // The columns are added in any case, but the list becomes visible here only if its name is
        // among the shown lists.
        if (state.shownLists.contains(text(0))) {
            list->show();
            list->header()->show();
        }
        break;
    }
    case NewQueue2: {
        const int index = selectList(context, argument(0));
        if (lists[index])
            listGroups[index] = makeGroup(lists[index], listGroups[index], text(1));
        break;
    }
    case Add2: {
        const int index = selectList(context, argument(0));
        RezovoListView* list = lists[index];
        if (!list)
            break;
        RezovoListViewItem* row = listGroups[index] ? new RezovoListViewItem(listGroups[index], listLastRows[index])
                                                    : new RezovoListViewItem(list, listLastRows[index]);
        listLastRows[index] = row;
        for (int i = 1; i < argumentCount; ++i)
            row->setText(i - 1, text(i));
        break;
    }
    case Shown:
        // Only asks; unlike the calls that go through selectList, it gives an unknown name no
        // index.
        result = ESContext::booleanValue(state.shownLists.contains(text(0)));
        break;
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        // Returns past the assignment below, leaving the result to the base class.
        return;
    }
    // The result overwrites the slot of argument 0, so the arguments must have been read by now,
    // and the array needs room for one value even when argumentCount is 0.
    arguments[0] = result;
}
