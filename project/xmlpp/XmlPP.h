#pragma once

// XmlPP: the XML preprocessor over toolkit DOM documents. After parsing it
// rewrites the tree by its directive elements (if, ifnot, ifdef, ifndef,
// switch, include, define, define_macro, expand_definition) and expands
// $(name) references to its variables in attribute values.

#include <QDomDocument>
#include <QMap>
#include <QString>

class QXmlInputSource;
class QXmlReader;

// Includes nested deeper than this are not read; this stops files that
// include themselves, directly or through other files.
constexpr int kMaxXmlIncludeDepth = 32;
// Files whose elements nest deeper than this are not loaded: the toolkit's
// DOM parser recurses once per level.
constexpr int kMaxXmlLoadNesting = 1024;

class XmlPP {
public:
    typedef QMap<QString, QString> Variables;

    XmlPP();
    virtual ~XmlPP();

    // Changes the process-wide built-in variables seen by XmlPP objects made later.
    static void setBuiltinVariable(const QString& name, const QString& value);

    void setVariable(const QString& name, const QString& value);
    // Enters the name with an empty value when it is missing.
    QString variable(const QString& name);
    const Variables& variables() const { return variables_; }
    QDomDocument document() const { return document_; }

    // Parses and preprocesses; on a parse error returns false with the
    // parser's message and position and preprocesses nothing.
    bool setContent(const QString& text, bool expandAll, QString* errorMessage = nullptr, int* errorLine = nullptr,
                    int* errorColumn = nullptr, const QString& path = QString());
    // The same from a SAX input source and reader (the toolkit marks both deprecated).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    bool setContent(QXmlInputSource* inputSource, QXmlReader* reader, bool expandAll, QString* errorMessage = nullptr,
                    int* errorLine = nullptr, int* errorColumn = nullptr, const QString& path = QString());
    QT_WARNING_POP
    // Reads the file as UTF-8, parses and preprocesses it. defines holds
    // ";"-separated name=value entries (a backslash escapes the next
    // character) added to the built-in variables. False when the file cannot
    // be opened or parsed or nests deeper than kMaxXmlLoadNesting, with the
    // parser's position in the outputs; the document and variables then stay
    // as they were.
    bool loadFile(const QString& path, const QString& defines, bool expandAll, int* errorLine = nullptr,
                  int* errorColumn = nullptr);
    // Whether the elements of the XML text nest at most limit deep (comments,
    // CDATA sections, processing instructions, declarations and quoted
    // attribute values are skipped); the bytes' form reads the markup of an
    // encoding whose ASCII bytes stand for themselves (UTF-8, Latin-1).
    static bool nestingWithin(const QString& text, int limit);
    static bool nestingWithin(const QByteArray& text, int limit);
    static bool parse(QDomDocument& document, const QString& text, QString* errorMessage = nullptr,
                      int* errorLine = nullptr, int* errorColumn = nullptr);

    // Preprocesses node, its following siblings and their descendants. path is
    // the file they came from (relative includes start in its directory).
    static void processConditionals(QDomNode node, const QString& path, Variables& variables, bool expandAll);
    // Whether node, its following siblings or their descendants hold a
    // directive element or an "expand_attributes" list: whether
    // processConditionals without expandAll would change anything.
    static bool holdsDirectives(const QDomNode& first);
    // Replaces every attribute value of an element by its expansion.
    static void expandAttributes(QDomNode node, const Variables& variables);

private:
    QDomDocument document_;
    Variables variables_;
};

// Reads, parses and preprocesses an XML file; mode 1 sets the variable
// "output" to "print", mode 2 to "html". Throws HException on failure.
QDomDocument loadXmlDocument(const QString& path, int mode);
