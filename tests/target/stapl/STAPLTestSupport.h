#pragma once

// Helpers of the STAPL tests: a compiler over a text with its log, the
// messages of the errors it logged, and trees written as "(tag, name, value,
// children...)" with null for an absent child.

#include "target/stapl/STAPLCompiler.h"
#include "target/stapl/STAPLLog.h"
#include "target/stapl/STAPLTree.h"

#include <QStringList>

#include <string>

inline std::string staplTreeText(const STAPLTree* node)
{
    if (!node)
        return "null";
    std::string text = "(" + std::to_string(node->tag);
    if (!node->name.isEmpty())
        text += ", " + node->name.toStdString();
    if (node->tag == STAPLNumber)
        text += ", " + std::to_string(node->value);
    if ((node->tag == STAPLBitVector || node->tag == STAPLIntegerArrayTag) && !node->runtimeValue.elements.isEmpty()) {
        text += ", {";
        for (int32_t element : node->runtimeValue.elements)
            text += std::to_string(element);
        text += "}";
    }
    for (const STAPLTree* child : node->children)
        text += ", " + staplTreeText(child);
    return text + ")";
}

// The messages of the located errors of a log, in order.
inline QStringList staplErrors(const STAPLLog& log)
{
    QStringList messages;
    for (const STAPLLog::Entry& entry : log.entries())
        if (entry.kind == STAPLLog::Error || (entry.kind == STAPLLog::Output && entry.location.kind == BookmarkError))
            messages.append(entry.kind == STAPLLog::Error ? entry.text : entry.location.title);
    return messages;
}

// idcode.jam with its chain limits lowered so that every scan fits in 512
// bits: at most 10 devices and 200 instruction-register bits.
inline QString shortIdcodeText(QString text)
{
    text.replace(QStringLiteral("INTEGER max_num_devices = 100;"), QStringLiteral("INTEGER max_num_devices = 10;"));
    text.replace(QStringLiteral("INTEGER max_ir_length = 1020;"), QStringLiteral("INTEGER max_ir_length = 200;"));
    return text;
}

// A compiler reading a text from its first token; the tree is freed with the
// fixture.
class STAPLText {
public:
    explicit STAPLText(const QString& text) : compiler(&log) { compiler.start(text, QStringLiteral("t.jam")); }
    ~STAPLText() { STAPLTree::clearRegistry(); }
    STAPLText(const STAPLText&) = delete;
    STAPLText& operator=(const STAPLText&) = delete;

    QStringList errors() const { return staplErrors(log); }

    STAPLLog log;
    STAPLCompiler compiler;
};
