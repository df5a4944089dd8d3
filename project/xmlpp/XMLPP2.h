#pragma once
// XMLPP2: an own-model XML document that rewrites what it reads by the
// preprocessor's directives (conditionals, includes, scoped definitions,
// loops, stored fragments); the readers of project files derive from it.

#include "base/XMLDocument.h"
#include "project/macros/MacroTable.h"

#include <QList>
#include <QMap>
#include <QString>

class XMLPP2 : public QXMLDocument {
public:
    // Deepest nesting of includes and xmlput insertions inside one another.
    static constexpr int kMaxNesting = 32;
    // Most copies one for or foreach element makes.
    static constexpr quint32 kMaxLoopIterations = 65536;
    // Most elements that includes, loops and xmlput may add in one run.
    static constexpr qint64 kMaxGeneratedElements = 1000000;
    // Deepest descent into the tree; deeper subtrees stay unprocessed.
    static constexpr int kMaxDepth = 4096;
    // Most include files read in one run.
    static constexpr int kMaxIncludes = 10000;
    // Most bytes of attribute values and texts that loops, xmlput and macro
    // expansion may add in one run.
    static constexpr qint64 kMaxGeneratedText = qint64(256) << 20;

    explicit XMLPP2(uint32_t options = 0);
    ~XMLPP2() override;

    // Every element the reader and the preprocessor create comes from here.
    XMLElement* createElement(char* name) override;
    // Receives each preprocessor warning as one text.
    virtual void warning(const QString& text) = 0;

    // Preprocesses node, its following siblings and their subtrees. path is
    // the file they came from (relative includes start from its directory).
    void processConditionals(XMLNode* node, const QString& path, MacroMap variables, bool expandAll);
    // Parses the text, then preprocesses it with the ";"-separated name=value
    // assignments of macros as variables; false on a parse error.
    bool setContent(const QString& text, const QString& macros, bool expandAll);
    // The same for the file at path; false when it cannot be read or parsed.
    bool loadFile(const QString& path, const QString& macros, bool expandAll);

    // Expands every attribute value that holds a "$".
    void expandAttributesInPlace(XMLElement* element, const MacroMap& variables);
    // A new tree of the element and its element descendants, attribute values
    // expanded; text, comment and CDATA children are left out.
    XMLElement* copyElementExpanding(const XMLElement* element, const MacroMap& variables);

private:
    typedef XMLNode* (XMLPP2::*DirectiveHandler)(XMLElement*, const QString&, MacroMap&, bool);
    struct Directive {
        const char* name;
        DirectiveHandler handler;
    };
    static const Directive kDirectives[];

    XMLNode* processElement(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);

    XMLNode* keep(XMLElement* element, const QString& path, const MacroMap& variables, bool expandAll);
    XMLNode* remove(XMLElement* element);
    XMLNode* unwrap(XMLElement* element, XMLNode* content, bool processContent, const QString& path,
                    const MacroMap& variables, bool expandAll);

    XMLNode* processIf(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processIfdef(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processIfex(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processSwitch(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processInclude(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processDefine(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processFor(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processForeach(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processXmldef(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);
    XMLNode* processXmlput(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll);

    // Appends to the chain ending at last a copy of each leading element
    // child of the loop element; false when the element budget is spent.
    bool copyLoopBody(XMLElement* loop, qint64 bodySize, const MacroMap& loopVariables, XMLNode*& first,
                      XMLNode*& last);
    // Takes count elements from the run's budget.
    bool spendElements(qint64 count);
    // Takes bytes of text from the run's budget.
    bool spendText(qint64 bytes);
    // Each bound is reported once per run: a runaway file may meet it often.
    enum Bound {
        NestingBound = 1,
        DepthBound = 2,
        LoopBound = 4,
        ElementBound = 8,
        IncludeBound = 16,
        LengthBound = 32,
        TextBound = 64
    };
    void boundWarning(Bound bound, const QString& text);
    // The attribute value expanded; a value whose expansion stops at its
    // length bound is reported. What the expansion adds is taken from the
    // text budget; once that is spent, values stay as written.
    QByteArray expandedValue(const MacroMap& variables, const char* value);

    QMap<QString, XMLElement*> m_definitions;
    int m_nesting = 0;
    int m_depth = 0;
    int m_includes = 0;
    qint64 m_generatedElements = 0;
    qint64 m_generatedText = 0;
    int m_warnedBounds = 0;
};

// The texts of the element's character-data children joined in order; a null
// text when it has none.
QString xmlElementText(const XMLElement* element);
// The elements named name among first and its following siblings; with
// recursive, their subtrees too, each element before its descendants.
QList<XMLElement*> xmlElementsByName(XMLNode* first, const char* name, bool recursive);
// The first element named name among first and its following siblings.
XMLElement* xmlChildElement(XMLNode* first, const char* name);
XMLElement* xmlChildElementWithFallback(XMLNode* first, XMLNode* second, const char* name);
