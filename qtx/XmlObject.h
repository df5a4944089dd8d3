#pragma once

// Trees of toolkit objects saved as XML: each object an element named after
// its class, its stored properties as attributes, its children as child
// elements, all under a root element "objects".

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace XmlObject {

// Makes a new object of the named class with the given parent, or null for a
// class it does not know.
typedef QObject* (*Factory)(const char* className, QObject* parent);

// Stands in for an element whose class the factory does not know, so that the
// element is written back with its name and attributes.
class UnknownObject : public QObject {
public:
    UnknownObject(const QString& className, QObject* parent);

    bool readAttributes(const QDomElement& element);
    bool writeElement(QDomDocument& document, QDomElement& parent, QDomElement& element) const;

    const QString& className() const { return className_; }
    const QMap<QString, QString>& attributes() const { return attributes_; }

private:
    QString className_;
    QMap<QString, QString> attributes_;
};

// "true"/"false", string lists joined with newlines, else the variant's text.
QString variantToText(const QVariant& value);

// A class filter (class name or null) keeps only objects that inherit the class.
// A null or filtered-out top-level object makes these return false and write nothing.
bool writeObjects(const QString& path, const QString& documentType, const QList<QObject*>& objects,
                  const char* classFilter = nullptr);
// Writes only the properties that differ from a default object made by the factory.
bool writeObjects(const QString& path, const QString& documentType, const QList<QObject*>& objects, Factory factory,
                  const char* classFilter = nullptr);
bool writeObjectsToText(QString& text, const QString& documentType, const QList<QObject*>& objects,
                        const char* classFilter = nullptr);

// Throws HException when the file cannot be read, is not well-formed or is of
// another document type.
bool readObjects(const QString& path, const QString& documentType, Factory factory, QObject* parent,
                 QList<QObject*>& objects, bool dropUnrecognised);
// The document type of the text is not checked.
bool readObjectsFromText(const QString& text, const QString& documentType, Factory factory, QObject* parent,
                         QList<QObject*>& objects, bool dropUnrecognised);
QObject* readObject(const QDomDocument& document, const QDomElement& element, QObject* parent, Factory factory,
                    bool dropUnrecognised);
bool readObjectInto(const QDomDocument& document, const QDomElement& element, Factory factory, QObject* parent,
                    QList<QObject*>& objects, bool dropUnrecognised);

} // namespace XmlObject

// Sets the object's stored properties from the element's attributes; false when
// the element is not named after the object's class.
bool readObjectElement(const QDomDocument& document, const QDomElement& element, QObject* object);
// Appends an element named after the object's class holding its stored
// properties, from the first property of fromClass (all when null or not a
// class of the object).
bool writeObjectElement(QDomDocument& document, QDomElement& parent, const QObject* object, QDomElement& element,
                        const char* fromClass);
