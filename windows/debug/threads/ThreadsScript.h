#pragma once

// The threads script's side of the threads window: the script context with
// its poll limit, the "Threads" object whose methods fill the window's
// lists, the thread rows, and the display settings the script controls.

#include "gui/lists/RezovoListViewItem.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"

#include <QStringList>

#include <vector>

class RezovoListView;

// The display state the script writes and the thread rows read.
struct ThreadsDisplayState {
    QStringList listNames;
    QStringList shownLists;
    QStringList threadNames;
    quint32 numericColumns = 0;
    int stateColumn = 2;
    QString runnableText = QStringLiteral("runnable");
    QString executingText = QStringLiteral("executing");
    QString waitText = QStringLiteral("wait");

    // What a reload starts from; the shown lists are kept.
    void reset();
};
ThreadsDisplayState& threadsDisplayState();

// A script context that ends a run after a million polls.
class ThreadsWindowESContext : public ESContext {
public:
    static constexpr quint32 PollLimit = 1000000;
    bool poll() override { return ++polls < PollLimit; }
    quint32 pollCount() const { return polls; }

private:
    quint32 polls = 0;
};

// A thread row: an identity for getregs, or the saved registers themselves.
class ThreadsWindowListViewItem : public RezovoListViewItem {
public:
    ThreadsWindowListViewItem(Q3ListView* parent, Q3ListViewItem* after);
    ThreadsWindowListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after);
    ~ThreadsWindowListViewItem() override;

    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;

    quint32 threadId = 0;
    std::vector<qint32> savedRegisters;
    int ordinal = 0;
};

class ThreadsWindowScriptObjectClass : public ESClass {
public:
    static constexpr int ListCount = 16;
    enum Method { Clear, NewQueue, Add, SetColumns, SetSortByNumber, SetColor, SetColumns2, NewQueue2, Add2, Shown };

    ThreadsWindowScriptObjectClass();

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    static void installThreadsObject(ThreadsWindowScriptObjectClass* scriptObject, ESContext* context);

    RezovoListView* mainList = nullptr;
    RezovoListView* lists[ListCount] = {};
    Q3ListViewItem* lastRow = nullptr;
    Q3ListViewItem* listLastRows[ListCount] = {};
    Q3ListViewItem* currentGroup = nullptr;
    Q3ListViewItem* listGroups[ListCount] = {};
    int maximum = 0;
    bool maximumReached = false;

private:
    int selectList(ESContext* context, const ESValue& name);
};
