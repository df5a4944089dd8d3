#pragma once

// Builder calls decoded from outside bytes, driven into a variable view and
// the text renderer together, as a debugger's walk would make them and as
// one never should (unbalanced ends, a refresh between two walks). Each
// byte is one call: byte % 10 picks it, byte / 10 the name, expression and
// number. Answers false when the view's tree and the builder's current row
// disagree, when a row is missing its parent link, when the text's brackets
// do not balance once every open aggregate is closed, or when the text grows
// faster than the calls.

#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/variables/TextVariableView.h"
#include "windows/debug/variables/VariableView.h"

#include <QByteArray>

#include <vector>

class HarnessVariableView : public VariableView {
public:
    HarnessVariableView() : VariableView(nullptr) {}
    void refresh(DebuggerCallFrame*) override
    {
        beginRefresh();
        endRefresh();
    }
    void startRefresh() { beginRefresh(); }
    void finishRefresh() { endRefresh(); }
};

inline bool checkRows(Q3ListView* view, Q3ListViewItem* parent, int& rows)
{
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        auto* row = dynamic_cast<VariableViewItem*>(parent ? parent->child(i) : view->topLevelItem(i));
        if (!row || row->parentItem != dynamic_cast<VariableViewItem*>(parent))
            return false;
        ++rows;
        if (!checkRows(view, row, rows))
            return false;
    }
    return true;
}

inline bool runValueTreeBuilder(const QByteArray& input)
{
    HarnessVariableView view;
    TextVariableView text(10, 3, false, true, true, true, QString(), true, false, false);
    std::vector<VariableListBuilder::Handle> handles;
    std::vector<bool> textOpen;
    int reported = 0;
    for (char byte : input) {
        const unsigned code = static_cast<unsigned char>(byte);
        const unsigned arg = code / 10;
        const QString name = QString(QChar('a' + int(arg % 6)));
        const QString expression = QStringLiteral("e") + QString::number(arg % 5);
        const ExpressionValue value(qint64(arg), 1 + int(arg % 4));
        const QString type = arg % 3 ? QStringLiteral("int") : QStringLiteral("long");
        int count = int(arg);
        switch (code % 10) {
        case 0:
            view.addValue(name, expression, value, type, QString());
            text.addValue(name, expression, value, type, QString());
            ++reported;
            break;
        case 1:
            handles.push_back(view.beginStructure(name, expression, value, type, QString(), arg % 3));
            text.beginStructure(name, expression, value, type, QString(), arg % 3);
            textOpen.push_back(false);
            ++reported;
            break;
        case 2:
            view.limitArrayElements(expression, type, count);
            text.limitArrayElements(expression, type, count);
            handles.push_back(view.beginArray(name, expression, value, type, QString(), arg % 2 ? 4 : 0));
            text.beginArray(name, expression, value, type, QString(), arg % 2 ? 4 : 0);
            textOpen.push_back(true);
            ++reported;
            break;
        case 3:
        case 4: {
            // A close with nothing open passes no handle, as a walk that lost
            // its place would.
            VariableListBuilder::Handle handle = nullptr;
            if (!handles.empty()) {
                handle = handles.back();
                handles.pop_back();
            }
            if (code % 10 == 3)
                view.endStructure(handle);
            else
                view.endArray(handle);
            const bool array = textOpen.empty() ? code % 10 == 4 : textOpen.back();
            if (!textOpen.empty())
                textOpen.pop_back();
            if (array)
                text.endArray(nullptr);
            else
                text.endStructure(nullptr);
            break;
        }
        case 5:
            view.charArrayDisplayMode(expression, arg % 2 ? QStringLiteral("char") : type, arg, count);
            text.charArrayDisplayMode(expression, arg % 2 ? QStringLiteral("char") : type, arg, count);
            break;
        case 6:
            view.limitArrayElements(expression, type, count);
            text.limitArrayElements(expression, type, count);
            break;
        case 7:
            // A refresh between two walks: nothing may be open.
            if (handles.empty()) {
                view.finishRefresh();
                view.startRefresh();
            }
            break;
        case 8:
            if (handles.empty())
                view.clear();
            break;
        default:
            view.findValue(expression);
            break;
        }
    }
    while (!handles.empty()) {
        view.endStructure(handles.back());
        handles.pop_back();
    }
    while (!textOpen.empty()) {
        if (textOpen.back())
            text.endArray(nullptr);
        else
            text.endStructure(nullptr);
        textOpen.pop_back();
    }
    if (view.currentRow())
        return false;
    int rows = 0;
    if (!checkRows(&view, nullptr, rows) || rows > reported)
        return false;
    const QString written = text.text();
    if (written.count(QLatin1Char('{')) != written.count(QLatin1Char('}')) ||
        written.count(QLatin1Char('[')) != written.count(QLatin1Char(']')))
        return false;
    return written.size() <= 16 * (input.size() + 1);
}
