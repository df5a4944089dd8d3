/*
 * Writes the open editors, session windows and main window properties of a host as XML, and
 * restores them from it. On saving, each section is built as a DOM element and turned into text at
 * once, while the editor records go straight to text; the finished bytes then reach the disk in
 * one atomic save. On reading, the session windows are reset first, then a stream reader collects
 * the whole content before any of it is applied. Restoring goes in a fixed order: session windows,
 * main window properties, editors, and last the activation of the selected editor.
 */
#include "SessionDocument.h"

#include "gui/core/ToolkitInterfaces.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/AtomicSave.h"
#include "qtx/FileHelpers.h"
#include "qtx/Path.h"
#include "qtx/Settings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SessionHost::~SessionHost() = default;

QString SessionHost::expandMacros(const QString& text) const
{
    // Most of the work is avoided for a plain path: without a "$(" there is nothing to expand and
    // the macro table is not consulted.
    if (!text.contains(QLatin1String("$(")))
        return text;
    return ::expandMacros(systemMacroTable, text);
}

QString sessionFileNameFor(const QString& solutionPath)
{
    const QFileInfo info(solutionPath);
    // Only the last suffix is dropped: "/w/app.v2.pro" gives "/w/app.v2.qvSession". A bare file
    // name has the path ".", so the result stays relative.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".qvSession");
}

namespace {

// The text form that restoreObjectProperties parses again, so the two must change together: a bool
// is the word true or false, and a string list is its items joined by line breaks.
QString propertyText(const QVariant& value)
{
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char('\n'));
    return value.toString();
}

// The first meta-object from the object's class upwards that is named
// className; the object's own when there is none.
const QMetaObject* lowestWrittenClass(const QObject* object, const QString& className)
{
    const QMetaObject* own = object->metaObject();
    if (className.isEmpty())
        return own;
    // With classes C : B : A and an object of class C, the name "B" answers B's meta-object, whose
    // property offset then leaves out what A declares.
    for (const QMetaObject* meta = own; meta; meta = meta->superClass())
        if (QLatin1String(meta->className()) == className)
            return meta;
    return own;
}

// Characters that XML cannot hold are left out, as the settings file leaves
// them out: one of them would make the whole file unreadable.
void appendEscaped(QString& out, const QString& text, bool attribute)
{
    const QString kept = Settings::storableText(text);
    for (const QChar c : kept) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        // Attribute values are delimited by double quotes, so a quote must be escaped there;
        // between tags it is an ordinary character.
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        // An XML parser turns a literal line break in an attribute into a space. The character
        // reference survives, and with it the separators of a string list property.
        case '\n':
            out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n");
            break;
        // Escaped in both places, since a parser turns a literal carriage return into a line feed
        // in element text too.
        case '\r':
            out += QLatin1String("&#xd;");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        default:
            out += c;
        }
    }
}

// The element and its children, one space of indentation per level, as
// QDomDocument::toString(1) writes them, in one pass over the tree.
void appendElement(QString& out, const QDomElement& element, int depth)
{
    out += QString(depth, QLatin1Char(' '));
    out += QLatin1Char('<');
    out += element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        out += QLatin1Char(' ');
        out += attribute.name();
        out += QLatin1String("=\"");
        appendEscaped(out, attribute.value(), true);
        out += QLatin1Char('"');
    }
    QDomNode child = element.firstChild();
    // An element without children is closed in its own tag, so no end tag or further indentation
    // follows.
    if (child.isNull()) {
        out += QLatin1String("/>\n");
        return;
    }
    out += QLatin1String(">\n");
    // Children keep their document order. Only elements and text are written; any other kind of
    // node, such as a comment, leaves no trace in the output.
    for (; !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            appendElement(out, child.toElement(), depth + 1);
        } else if (child.isText()) {
            out += QString(depth + 1, QLatin1Char(' '));
            appendEscaped(out, child.toText().data(), false);
            out += QLatin1Char('\n');
        }
    }
    out += QString(depth, QLatin1Char(' '));
    out += QLatin1String("</");
    out += element.tagName();
    out += QLatin1String(">\n");
}

} // namespace

void saveObjectProperties(QDomDocument& document, QDomElement& parent, const QObject* object, QDomElement* out,
                          const QString& className)
{
    // The tag is the object's actual class, even when className names a base class.
    // restoreObjectProperties compares against this same name.
    QDomElement element = document.createElement(QLatin1String(object->metaObject()->className()));
    const QMetaObject* meta = object->metaObject();
    // Property indices run from the topmost base class down, so starting at a class's offset skips
    // all it inherits. Without a className the start is 0, which takes in QObject's objectName as
    // well.
    const int first = className.isEmpty() ? 0 : lowestWrittenClass(object, className)->propertyOffset();
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored(object) || !property.isReadable())
            continue;
        element.setAttribute(QLatin1String(property.name()), propertyText(property.read(object)));
    }
    parent.appendChild(element);
    // A QDomElement is a handle to a shared node, so the caller gets the very element now attached
    // to the parent, not a copy of it.
    if (out)
        *out = element;
}

void restoreObjectProperties(const QDomElement& element, QObject* object)
{
    // A section absent from the file arrives as a null element and changes nothing.
    if (element.isNull() || element.tagName() != QLatin1String(object->metaObject()->className()))
        return;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QLatin1String(property.name());
        // All properties are tried here, including those the writer left out below its starting
        // index; having no attribute, they are passed over.
        if (!property.isStored(object) || !property.isWritable() || !element.hasAttribute(name))
            continue;
        const QString text = element.attribute(name);
        QVariant value;
        switch (property.type()) {
        case QVariant::Bool:
            // Any text other than exactly "true" reads as false.
            value = text == QLatin1String("true");
            break;
        case QVariant::StringList:
            // Splitting an empty text would give a list with one empty string, so the empty list
            // needs its own case.
            value = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
            break;
        case QVariant::Int:
            // Text that is not a number gives 0, here and for the unsigned case.
            value = text.toInt();
            break;
        case QVariant::UInt:
            value = text.toUInt();
            break;
        default:
            // Other types are handed over as text, and QMetaProperty::write converts it to the
            // property's type where QVariant knows how; otherwise the property keeps its value.
            value = text;
            break;
        }
        property.write(object, value);
    }
}

namespace {

void appendAttribute(QString& out, QLatin1String name, const QString& value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    appendEscaped(out, value, true);
    out += QLatin1Char('"');
}

// Digits and a minus sign need no escaping, so the number goes out directly.
void appendAttribute(QString& out, QLatin1String name, int value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    out += QString::number(value);
    out += QLatin1Char('"');
}

// One "SessionOpenFile" record, with the attributes saveObjectProperties
// writes for the class, in their declared order.
void appendOpenFile(QString& out, const SessionOpenFile& record)
{
    // Two spaces, because a record lies two levels down, inside session and Files. The attributes
    // are listed by hand: a property added to SessionOpenFile reaches the file only when it is
    // added here, and comes back only when openFileRecordOf knows it.
    out += QLatin1String("  <SessionOpenFile");
    appendAttribute(out, QLatin1String("x"), record.x());
    appendAttribute(out, QLatin1String("y"), record.y());
    appendAttribute(out, QLatin1String("top"), record.top());
    appendAttribute(out, QLatin1String("left"), record.left());
    appendAttribute(out, QLatin1String("selected"), record.selected());
    appendAttribute(out, QLatin1String("path"), record.path());
    appendAttribute(out, QLatin1String("codecName"), record.codecName());
    appendAttribute(out, QLatin1String("windowGroup"), record.windowGroup());
    appendAttribute(out, QLatin1String("useBinaryEdit"), record.useBinaryEdit());
    appendAttribute(out, QLatin1String("useTextEdit"), record.useTextEdit());
    out += QLatin1String("/>\n");
}

} // namespace

QByteArray sessionDocumentText(SessionHost& host, const QString& path)
{
    // Paths are made relative to the session file's own directory, and readSessionBytes resolves
    // them against the same one, so a solution can move together with its files.
    const QString directory = QFileInfo(path).path();
    QDomDocument document(
        QDomImplementation().createDocumentType(QStringLiteral("Quandrel_Session_File"), QString(), QString()));
    // This tree only gives the sections a document and a parent to be built in. It is never
    // serialized whole: the root tags and the document type are written by hand into the text.
    QDomElement session = document.createElement(QStringLiteral("session"));
    document.appendChild(session);
    const QList<SessionEditor> editors = host.openEditors();
    const QMap<QString, SessionObject*> objects = host.sessionObjects();
    QString text = QStringLiteral("<!DOCTYPE Quandrel_Session_File>\n<session>\n");
    text.reserve(64 * 1024);
    // A QMap iterates in key order, so the sections keep the same order from one save to the next.
    // Each key becomes the tag by which the reader finds the section again, so it must be a valid
    // XML name.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        QDomElement element = document.createElement(it.key());
        session.appendChild(element);
        it.value()->saveSession(document, element, directory);
        appendElement(text, element, 1);
    }
    // The records are written straight to the text: a document of them
    // costs more than the rest of the file.
    QString records;
    for (const SessionEditor& editor : editors) {
        if (editor.path.isEmpty())
            continue;
        SessionOpenFile record;
        // Only a code editor records its position, selection and codec. Any other editor is
        // written with zeros and the record's default codec name, "Latin1".
        if (editor.code) {
            record.setX(editor.x);
            record.setY(editor.y);
            record.setTop(editor.top);
            record.setLeft(editor.left);
            record.setSelected(editor.selected ? 1 : 0);
            record.setCodecName(editor.codecName);
            record.setUseTextEdit(editor.plainText ? 1 : 0);
        }
        if (editor.binary)
            record.setUseBinaryEdit(1);
        // Whatever form this gives, the reader accepts: a relative path is joined to the session's
        // directory, an absolute one is used as it is.
        record.setPath(relativeOrAbsoluteFilePath(directory, editor.path));
        record.setWindowGroup(editor.windowGroup);
        appendOpenFile(records, record);
    }
    // Files is written even with no records, in the short form appendElement gives a childless
    // element.
    if (records.isEmpty()) {
        text += QLatin1String(" <Files/>\n");
    } else {
        text += QLatin1String(" <Files>\n");
        text += records;
        text += QLatin1String(" </Files>\n");
    }
    // A host may have no main window object; its element is then left out, and reading skips that
    // step in the same way.
    if (QObject* window = host.mainWindowObject()) {
        QDomElement element;
        saveObjectProperties(document, session, window, &element, host.mainWindowClassName());
        appendElement(text, element, 1);
    }
    text += QLatin1String("</session>\n");
    // UTF-8 is what XML assumes when there is no declaration, so none has to be written.
    return text.toUtf8();
}

bool writeSessionFile(SessionHost& host, const QString& path)
{
    // A crash during the write leaves the old session whole.
    return saveFileAtomically(path, sessionDocumentText(host, path));
}

bool readSessionFile(SessionHost& host, const QString& path)
{
    const QMap<QString, SessionObject*> objects = host.sessionObjects();
    // The reset comes before the file is opened. When the file is missing or malformed, the
    // windows are therefore left in their reset state, not with the previous session's content.
    for (SessionObject* object : objects)
        object->resetSession();
    // Only a regular file: opening a pipe, or reading a device, would block.
    QByteArray bytes;
    if (!readRegularFile(path, maximumSessionFileSize, true, bytes))
        return false;
    return readSessionBytes(host, bytes, path);
}

namespace {

// The values of one "SessionOpenFile" record.
struct SessionOpenFileRecord {
    // In a code editor's record x is the column and y the line: readSessionBytes passes y as the
    // line argument of openText and x as the column.
    int x = 0;
    int y = 0;
    int top = 0;
    int left = 0;
    int selected = 0;
    int useBinaryEdit = 0;
    int useTextEdit = 0;
    QString path;
    // Stays empty when the attribute is absent, unlike SessionOpenFile, which starts with
    // "Latin1".
    QString codecName;
    QString windowGroup;
};

// What a session file holds for its readers: the session's first child of
// each wanted name, as an element of a document or, for the names asked for
// so, without one; and the open-file records.
struct SessionContent {
    QDomDocument document;
    // A section lands either here or in elements, never in both, depending on whether its name is
    // in the plain set.
    QMap<QString, QDomElement> sections;
    QMap<QString, SessionElement> elements;
    std::vector<SessionOpenFileRecord> records;
};

// The record's values in one pass over its attributes (a well-formed file
// names each attribute once).
SessionOpenFileRecord openFileRecordOf(const QXmlStreamAttributes& attributes)
{
    SessionOpenFileRecord record;
    // The order matters: the numbers come first and the texts start at Path, so a field's value
    // also indexes the tables below. Codec is 8 and Path is 7, so it selects texts[1], the
    // codecName.
    enum Field { X, Y, Top, Left, Selected, Binary, Text, Path, Codec, Group, Fields };
    static const QLatin1String names[Fields] = {QLatin1String("x"),           QLatin1String("y"),
                                                QLatin1String("top"),         QLatin1String("left"),
                                                QLatin1String("selected"),    QLatin1String("useBinaryEdit"),
                                                QLatin1String("useTextEdit"), QLatin1String("path"),
                                                QLatin1String("codecName"),   QLatin1String("windowGroup")};
    int* const numbers[] = {
        &record.x, &record.y, &record.top, &record.left, &record.selected, &record.useBinaryEdit, &record.useTextEdit};
    QString* const texts[] = {&record.path, &record.codecName, &record.windowGroup};
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.qualifiedName();
        for (int field = 0; field < Fields; ++field) {
            // An attribute with an unknown name matches no field and is ignored.
            if (name != names[field])
                continue;
            // Numbers that cannot be parsed become 0.
            if (field < Path)
                *numbers[field] = attribute.value().toInt();
            else
                *texts[field - Path] = attribute.value().toString();
            break;
        }
    }
    return record;
}

// The file read with a stream reader in one pass; false when it is not
// well-formed, so that nothing of a broken file is restored.
bool readSessionContent(const QByteArray& bytes, const QSet<QString>& wanted, const QSet<QString>& plain,
                        SessionContent& content)
{
    // Without a byte-order mark or an XML declaration the text is UTF-8;
    // the reader reads such a file faster as text than as bytes whose
    // encoding it must find out.
    const bool plainUtf8 = bytes.size() > 1 && bytes.at(0) == '<' && bytes.at(1) != '?' && bytes.at(1) != '\0';
    QXmlStreamReader reader;
    if (plainUtf8)
        reader.addData(QString::fromUtf8(bytes));
    else
        reader.addData(bytes);
    // Names are taken as written, so a prefix with a colon needs no namespace declaration to be
    // accepted.
    reader.setNamespaceProcessing(false);
    // What to do with the current child of the session element. It is chosen at depth 2 and holds
    // until that child ends.
    enum Mode { Skip, Section, Plain, Files };
    Mode mode = Skip;
    bool inSession = false;
    bool filesSeen = false;
    // The level of the element being read: 1 is the root, 2 a section, 3 a section's direct child
    // such as a record.
    int depth = 0;
    // The section's open elements, innermost last. As handles to shared nodes they can be attached
    // to their parents at the start tag, before their own children are known.
    std::vector<QDomElement> open;
    // The plain section's open elements, each moved into its parent when it
    // ends.
    std::vector<SessionElement> plainOpen;
    // Records repeat their tag and attribute names: one string of each
    // name serves them all (a few dozen at most are kept).
    std::vector<QString> names;
    const auto nameOf = [&names](const QStringRef& name) {
        for (const QString& known : names)
            if (name == known)
                return known;
        QString text = name.toString();
        // Past 64 names a new one is still returned, only not remembered, so a file full of
        // different names cannot make the search above ever longer.
        if (names.size() < 64)
            names.push_back(text);
        return text;
    };
    // The element the reader stands at, with its attributes, in the document.
    auto elementOf = [&](const QString& tag) {
        QDomElement element = content.document.createElement(tag);
        // A const copy: iterating the temporary would copy its items.
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute& attribute : attributes)
            element.setAttribute(nameOf(attribute.qualifiedName()), attribute.value().toString());
        return element;
    };
    auto plainElementOf = [&](const QString& tag) {
        SessionElement element;
        element.name = tag;
        const QXmlStreamAttributes attributes = reader.attributes();
        element.attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute& attribute : attributes)
            element.attributes.append({nameOf(attribute.qualifiedName()), attribute.value().toString()});
        return element;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringRef name = reader.name();
            if (depth == 1) {
                // Under a root of another name no section is taken, yet the file still counts as
                // readable if it is well-formed.
                inSession = name == QLatin1String("session");
            } else if (depth == 2 && inSession) {
                const QString tag = name.toString();
                mode = Skip;
                // The first section of a name wins; later ones with the same name are skipped with
                // all they contain.
                if (wanted.contains(tag) && !content.sections.contains(tag) && !content.elements.contains(tag)) {
                    mode = plain.contains(tag) ? Plain : Section;
                } else if (tag == QLatin1String("Files") && !filesSeen) {
                    filesSeen = true;
                    mode = Files;
                }
                if (mode == Section) {
                    const QDomElement element = elementOf(tag);
                    // The map may receive the element before its content is read, since it shares
                    // the node that later children are appended to.
                    content.sections.insert(tag, element);
                    open.push_back(element);
                } else if (mode == Plain) {
                    plainOpen.clear();
                    plainOpen.push_back(plainElementOf(tag));
                }
            } else if (depth > 2 && mode == Section) {
                // Levels past the bound are left out, as in a plain element.
                if (depth - 2 > SessionElement::maximumDepth)
                    break;
                // Pushed under the same depth bound that the end tag checks before popping; if the
                // two differed, the stack would no longer match the open elements.
                const QDomElement element = elementOf(nameOf(reader.qualifiedName()));
                open.back().appendChild(element);
                open.push_back(element);
            } else if (depth > 2 && mode == Plain) {
                if (depth - 2 <= SessionElement::maximumDepth)
                    plainOpen.push_back(plainElementOf(nameOf(reader.qualifiedName())));
            } else if (depth == 3 && mode == Files && name == QLatin1String("SessionOpenFile") &&
                       content.records.size() < size_t(maximumSessionOpenFiles)) {
                // Records past the limit are dropped, but parsing goes on, so an error later in
                // the file is still noticed.
                content.records.push_back(openFileRecordOf(reader.attributes()));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (mode == Section && depth - 2 <= SessionElement::maximumDepth) {
                open.pop_back();
            } else if (mode == Plain && depth == 2) {
                // Unlike a DOM handle, a SessionElement is a plain value, so it enters the map
                // only now, when its children are complete.
                content.elements.insert(plainOpen.back().name, std::move(plainOpen.back()));
                plainOpen.clear();
            } else if (mode == Plain && depth - 2 <= SessionElement::maximumDepth) {
                // Taken off the stack before its parent is touched. Below depth 2 the section
                // itself is still on the stack, so there is always a parent to receive it.
                SessionElement element = std::move(plainOpen.back());
                plainOpen.pop_back();
                plainOpen.back().children.push_back(std::move(element));
            }
            // The mode is cleared after the branches above have used it, and the depth drops last,
            // since every test here refers to the element that is ending.
            if (depth == 2)
                mode = Skip;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text counts only inside an element nested in a DOM section. Text directly in the
            // section, pure white space, and text in a plain section are dropped.
            if (mode == Section && depth > 2 && depth - 2 <= SessionElement::maximumDepth && !reader.isWhitespace())
                open.back().appendChild(content.document.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    // A truncated file also ends the loop with an error, so it is refused like any other malformed
    // one.
    return !reader.hasError();
}

} // namespace

namespace {

// A directory opened for lookups; -2 until it is opened.
struct DirectoryHandle {
    // Opening sets this to a descriptor or to -1 on failure, so a failed open is not tried again
    // for each record. The struct owns the descriptor and must not be copied, or it would be
    // closed twice.
    int fd = -2;
    ~DirectoryHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool readSessionBytes(SessionHost& host, const QByteArray& bytes, const QString& path)
{
    const QString directory = QFileInfo(path).path();
    const QMap<QString, SessionObject*> objects = host.sessionObjects();
    QObject* window = host.mainWindowObject();
    QSet<QString> wanted;
    QSet<QString> plain;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        wanted.insert(it.key());
        // The object itself chooses its form: a SessionElement for restoreSessionElement, or a DOM
        // element for restoreSession.
        if (it.value()->restoresSessionElement())
            plain.insert(it.key());
    }
    if (window)
        wanted.insert(QLatin1String(window->metaObject()->className()));
    SessionContent content;
    // Everything is parsed before the first restore, so a malformed file returns here without
    // having changed the host.
    if (!readSessionContent(bytes, wanted, plain, content))
        return false;
    // Each object is called even when the file has no section for it; it then gets a null pointer
    // or a null element.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (plain.contains(it.key())) {
            const auto found = content.elements.constFind(it.key());
            it.value()->restoreSessionElement(found == content.elements.constEnd() ? nullptr : &found.value(),
                                              directory);
            continue;
        }
        QDomElement element = content.sections.value(it.key());
        it.value()->restoreSession(content.document, element, directory);
    }
    if (window) {
        // The section is looked up by the window's actual class name, the tag that
        // saveObjectProperties gave it.
        restoreObjectProperties(content.sections.value(QLatin1String(window->metaObject()->className())), window);
        host.applySessionProperties();
    }
    QObject* selected = nullptr;
    // Relative names are looked up from the session's directory, opened
    // once, rather than each from the root.
    DirectoryHandle sessionDirectory;
    for (const SessionOpenFileRecord& record : content.records) {
        QString file = host.expandMacros(record.path);
        if (file.isEmpty())
            continue;
        // Only regular files: a pipe or a device named here would block
        // the editor that reads it.
        struct stat status;
        int found;
        if (QDir::isRelativePath(file)) {
            // Opened at the first relative path only. O_PATH is enough, since the descriptor
            // serves just as the starting point for fstatat.
            if (sessionDirectory.fd == -2)
                sessionDirectory.fd =
                    ::open(QFile::encodeName(directory).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            // Encoded before the next line makes the path absolute: fstatat needs the name
            // relative to the directory, while the openers get the joined path.
            const QByteArray relative = QFile::encodeName(file);
            file = directory + QLatin1Char('/') + file;
            // If the directory could not be opened, the joined path is checked instead. Both calls
            // follow symbolic links, so a link to a regular file is accepted.
            found = sessionDirectory.fd >= 0 ? ::fstatat(sessionDirectory.fd, relative.constData(), &status, 0)
                                             : ::stat(QFile::encodeName(file).constData(), &status);
        } else {
            found = ::stat(QFile::encodeName(file).constData(), &status);
        }
        // The order of the tests matters: status is filled in only when the call succeeded.
        if (found != 0 || !S_ISREG(status.st_mode))
            continue;
        QObject* editor = nullptr;
        // The binary flag wins when both are set, and with neither the host chooses the editor
        // from the path alone.
        if (record.useBinaryEdit)
            editor = host.openBinary(file, record.windowGroup);
        else if (record.useTextEdit)
            editor =
                host.openText(file, record.codecName, record.windowGroup, record.y, record.x, record.top, record.left);
        else
            editor = host.openByType(file);
        // An editor that failed to open cannot become the selected one. If several records are
        // marked, the last one opened wins.
        if (record.selected && editor)
            selected = editor;
    }
    // Activation waits until all editors are open, so it happens once at most.
    if (selected)
        host.activateEditor(selected);
    // Success means the file was read; records whose files are gone or did not open do not change
    // it.
    return true;
}
