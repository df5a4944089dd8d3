/*
 * Saves trees of QObjects as XML and builds them again, using Qt's property system to find what to
 * store. Writing goes from writeObjects through a Writer, which fills a DOM document recursively
 * before its text goes to a file or string. Reading parses the whole text first, then readObject
 * makes each object through the factory and readObjectElement fills in its properties. The two
 * directions share one text form, so variantToText and the conversions in readObjectElement must
 * be changed together.
 */
#include "XmlObject.h"

#include "AtomicSave.h"
#include "base/HException.h"

#include <QFile>
#include <QMetaProperty>
#include <QStringList>

namespace XmlObject {

namespace {

const QString kObjectsElement = QStringLiteral("objects");

// Carries the factory and the class filter through one save. A null factory means that all stored
// properties are written. The filter pointer is kept, not copied, so its text must outlive the
// Writer.
class Writer {
public:
    Writer(Factory factory, const char* classFilter) : factory_(factory), classFilter_(classFilter) {}

    // The filter is applied at each level of the tree. A rejected child is left out together with
    // everything below it, because its result is ignored in the loop; only a rejected top-level
    // object makes the save fail.
    bool writeObject(QDomDocument& document, QDomElement& parent, const QObject* object) const
    {
        if (!object || (classFilter_ && !object->inherits(classFilter_)))
            return false;
        QDomElement element;
        // This test has to come first. UnknownObject has no Q_OBJECT macro, so its meta object is
        // that of QObject, and the property writers would name the element "QObject" instead of
        // the stored class name. For the same reason the check is a dynamic_cast.
        if (const auto* unknown = dynamic_cast<const UnknownObject*>(object))
            unknown->writeElement(document, parent, element);
        else if (!writeChangedProperties(document, parent, object, element))
            writeObjectElement(document, parent, object, element, nullptr);
        for (const QObject* child : object->children())
            writeObject(document, element, child);
        return true;
    }

    bool writeDocument(QDomDocument& document, const QString& documentType, const QList<QObject*>& objects) const
    {
        document = QDomDocument(documentType);
        QDomElement root = document.createElement(kObjectsElement);
        document.appendChild(root);
        for (const QObject* object : objects) {
            // One rejected object ends the whole save, and the callers then drop the partly filled
            // document.
            if (!writeObject(document, root, object))
                return false;
        }
        return true;
    }

private:
    // Writes the properties whose text differs from a default object's; false
    // when there is no factory or it does not make the class.
    bool writeChangedProperties(QDomDocument& document, QDomElement& parent, const QObject* object,
                                QDomElement& element) const
    {
        if (!factory_)
            return false;
        const QMetaObject* meta = object->metaObject();
        // The default object gets no parent, so it never joins the tree being saved, and it is
        // deleted below once the comparison is done.
        QObject* reference = factory_(meta->className(), nullptr);
        // Leaving before an element is created matters: writeObject then falls back to
        // writeObjectElement, which appends its own element, and the object would otherwise appear
        // twice.
        if (!reference)
            return false;
        element = document.createElement(QString::fromLatin1(meta->className()));
        parent.appendChild(element);
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isStored(object))
                continue;
            const QString text = variantToText(property.read(object));
            const QString defaultText = variantToText(reference->property(property.name()));
            // A bool that is false by default is written only when it is true. An omitted
            // attribute is not touched on reading, so the object keeps what its constructor gave
            // it; changing a constructor default therefore changes what existing files load as.
            if (text != defaultText)
                element.setAttribute(QString::fromLatin1(property.name()), text);
        }
        delete reference;
        return true;
    }

    Factory factory_;
    const char* classFilter_;
};

void writeTextFile(const QString& path, const QString& text)
{
    if (!saveFileAtomically(path, text.toLocal8Bit()))
        throw HException(QString(QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing")).toStdString());
}

bool writeToFile(const Writer& writer, const QString& path, const QString& documentType, const QList<QObject*>& objects)
{
    QDomDocument document;
    // The document is complete before the file is touched, so a rejected object leaves an existing
    // file as it was.
    if (!writer.writeDocument(document, documentType, objects))
        return false;
    writeTextFile(path, document.toString(1));
    return true;
}

[[noreturn]] void throwParseError(const QString& message, int line, int column)
{
    throw HException((message + QString::asprintf(" line: %d column: %d", line, column)).toStdString());
}

// Appends to the list without clearing it. When the root element has another name, root is null,
// the loop does not run and nothing is added. Elements that give no object are skipped and reading
// goes on with the next.
void readTopLevel(const QDomDocument& document, Factory factory, QObject* parent, QList<QObject*>& objects,
                  bool dropUnrecognised)
{
    const QDomElement root = document.firstChildElement(kObjectsElement);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement())
        readObjectInto(document, element, factory, parent, objects, dropUnrecognised);
}

} // namespace

UnknownObject::UnknownObject(const QString& className, QObject* parent) : QObject(parent), className_(className)
{
    setObjectName(QStringLiteral("UnknownObject"));
}

bool UnknownObject::readAttributes(const QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        attributes_.insert(attribute.name(), attribute.value());
    }
    return true;
}

// Hands the new element back through the last parameter so that writeObject can put the children
// below it.
bool UnknownObject::writeElement(QDomDocument& document, QDomElement& parent, QDomElement& element) const
{
    QDomElement written = document.createElement(className_);
    parent.appendChild(written);
    for (auto it = attributes_.constBegin(); it != attributes_.constEnd(); ++it)
        written.setAttribute(it.key(), it.value());
    element = written;
    return true;
}

// The list {"a", "b"} becomes "a", a newline and "b". An empty list becomes empty text, which
// readObjectElement turns back into an empty list. A type that QVariant cannot convert to a string
// gives empty text.
QString variantToText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char('\n'));
    default:
        return value.toString();
    }
}

bool writeObjects(const QString& path, const QString& documentType, const QList<QObject*>& objects,
                  const char* classFilter)
{
    return writeToFile(Writer(nullptr, classFilter), path, documentType, objects);
}

bool writeObjects(const QString& path, const QString& documentType, const QList<QObject*>& objects, Factory factory,
                  const char* classFilter)
{
    return writeToFile(Writer(factory, classFilter), path, documentType, objects);
}

bool writeObjectsToText(QString& text, const QString& documentType, const QList<QObject*>& objects,
                        const char* classFilter)
{
    QDomDocument document;
    // On failure the caller's text keeps its former content.
    if (!Writer(nullptr, classFilter).writeDocument(document, documentType, objects))
        return false;
    text = document.toString(1);
    return true;
}

bool readObjects(const QString& path, const QString& documentType, Factory factory, QObject* parent,
                 QList<QObject*>& objects, bool dropUnrecognised)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QString(QStringLiteral("Cannot open ") + path + QStringLiteral(" for reading")).toStdString());
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The false turns namespace processing off, so tag names are compared and passed to the
    // factory as written.
    if (!document.setContent(&file, false, &message, &line, &column))
        throwParseError(message, line, column);
    // The name is the one writeDocument gave to the QDomDocument constructor. Checking it before
    // readTopLevel means that a file of another type creates no objects.
    if (document.doctype().name() != documentType)
        throw HException(QString(QStringLiteral("Cannot load ") + path +
                                 QStringLiteral(".<p>The document is not of type ") + documentType +
                                 QStringLiteral("."))
                             .toStdString());
    readTopLevel(document, factory, parent, objects, dropUnrecognised);
    return true;
}

bool readObjectsFromText(const QString& text, const QString&, Factory factory, QObject* parent,
                         QList<QObject*>& objects, bool dropUnrecognised)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, false, &message, &line, &column))
        throwParseError(message, line, column);
    readTopLevel(document, factory, parent, objects, dropUnrecognised);
    return true;
}

QObject* readObject(const QDomDocument& document, const QDomElement& element, QObject* parent, Factory factory,
                    bool dropUnrecognised)
{
    if (!factory)
        return nullptr;
    // The class name is a temporary that lives only during this call, so a factory must not keep
    // the pointer.
    QObject* object = factory(element.tagName().toLatin1().constData(), parent);
    if (object) {
        readObjectElement(document, element, object);
    } else if (dropUnrecognised) {
        // Returning here skips the child loop, so the whole branch below the element is dropped,
        // including classes the factory knows.
        return nullptr;
    } else {
        auto* unknown = new UnknownObject(element.tagName(), parent);
        unknown->readAttributes(element);
        object = unknown;
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        readObject(document, child, object, factory, dropUnrecognised);
    return object;
}

bool readObjectInto(const QDomDocument& document, const QDomElement& element, Factory factory, QObject* parent,
                    QList<QObject*>& objects, bool dropUnrecognised)
{
    QObject* object = readObject(document, element, parent, factory, dropUnrecognised);
    if (object)
        objects.append(object);
    return object != nullptr;
}

} // namespace XmlObject

// Walks the object's properties, inherited ones included, and looks up an attribute for each. The
// order of attributes does not matter, and attributes without a stored property of that name are
// ignored.
bool readObjectElement(const QDomDocument&, const QDomElement& element, QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    if (element.tagName() != QLatin1String(meta->className()))
        return false;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isStored(object) || !element.hasAttribute(name))
            continue;
        const QString text = element.attribute(name);
        QVariant value;
        switch (property.userType()) {
        case QMetaType::Bool:
            // Only the exact text "true" gives true; "1" or "True" gives false.
            value = text == QLatin1String("true");
            break;
        case QMetaType::QStringList:
            // Splitting empty text would give a list holding one empty string, so the empty list
            // needs its own case.
            value = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
            break;
        case QMetaType::QVariant:
            value = text;
            break;
        default:
            value = text;
            // An enum attribute may be a number or a key name. "3" is passed on as the integer 3,
            // while a name stays text, which setProperty looks up among the enum's keys.
            if (property.isEnumType()) {
                bool isNumber = false;
                const int number = text.toInt(&isNumber);
                if (isNumber)
                    value = number;
            } else {
                value.convert(property.userType());
            }
            break;
        }
        object->setProperty(property.name(), value);
    }
    return true;
}

bool writeObjectElement(QDomDocument& document, QDomElement& parent, const QObject* object, QDomElement& element,
                        const char* fromClass)
{
    const QMetaObject* meta = object->metaObject();
    int first = 0;
    if (fromClass) {
        // Searches from the object's own class up through its bases. propertyOffset counts the
        // properties of the classes above, so for a class directly below QObject, whose only
        // property is objectName, first becomes 1 and objectName is left out. Without a match it
        // stays 0.
        for (const QMetaObject* m = meta; m; m = m->superClass()) {
            if (qstrcmp(m->className(), fromClass) == 0) {
                first = m->propertyOffset();
                break;
            }
        }
    }
    element = document.createElement(QString::fromLatin1(meta->className()));
    parent.appendChild(element);
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isStored(object))
            element.setAttribute(QString::fromLatin1(property.name()), XmlObject::variantToText(property.read(object)));
    }
    return true;
}
