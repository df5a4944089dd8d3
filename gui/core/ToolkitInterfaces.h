#pragma once

// Abstract interfaces that widgets implement for the environment's commands
// (print, locate, spotlight, URL, find, session); tested with dynamic_cast.

#include "project/builder/Bookmark.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPair>
#include <QRegExp>
#include <QString>
#include <QVector>

#include <vector>

struct PrintContext;
class HistoryManager;
class PropertyValue;

// Printing, called in the order beginPrint, paginate, pageCount, printPage
// (per page), endPrint.
class PrintInterface {
public:
    virtual ~PrintInterface();
    virtual void beginPrint(PrintContext* context) = 0;
    virtual void paginate(PrintContext* context) = 0;
    virtual int pageCount() = 0;
    virtual void printPage(int page) = 0;
    virtual void endPrint() = 0;
};

// Next and previous located item (search results, messages).
class LocateInterface {
public:
    virtual ~LocateInterface();
    virtual void locateNext() = 0;
    virtual void locatePrevious() = 0;
};

class SpotlightInterface {
public:
    virtual ~SpotlightInterface();
    virtual void spotlight(const QString& text, HistoryManager* history) = 0;
};

class URLInterface {
public:
    virtual ~URLInterface();
    virtual Bookmark url() = 0;
};

class FindInterface {
public:
    virtual ~FindInterface();
    // True when a match was found and shown.
    virtual bool find(const QRegExp& pattern, bool backwards, bool wholeWord) = 0;
};

// An element of the session file read without a document: its name, its
// attributes and its child elements (character data is not kept, nor
// elements nested deeper than maximumDepth below it). For state made of
// many small records, where building a document costs more than reading
// the file.
struct SessionElement {
    static constexpr int maximumDepth = 32;

    QString name;
    QVector<QPair<QString, QString>> attributes;
    std::vector<SessionElement> children;

    bool hasAttribute(QLatin1String attributeName) const;
    // Empty when absent.
    QString attribute(QLatin1String attributeName) const;
    // The first child of that name, or null.
    const SessionElement* firstChild(QLatin1String childName) const;
};

// The element's attributes and child elements; an empty name for a null one.
SessionElement sessionElementOf(const QDomElement& element);

// An object whose state is kept in the session file.
class SessionObject {
public:
    virtual ~SessionObject();
    virtual void resetSession() {}
    virtual void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) = 0;
    // Must accept a null element (no saved state).
    virtual void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) = 0;
    // True when the object restores from restoreSessionElement: the session
    // reader then builds no document for its element.
    virtual bool restoresSessionElement() const { return false; }
    // Must accept null (no saved state).
    virtual void restoreSessionElement(const SessionElement* element, const QString& directory)
    {
        (void)element;
        (void)directory;
    }
};

// A widget or list item bound to one option value; acceptValue writes the
// widget's state into the value. The value is not owned and may be null.
class PropertyAcceptorInterface {
public:
    explicit PropertyAcceptorInterface(PropertyValue* value = nullptr) : m_value(value) {}
    virtual ~PropertyAcceptorInterface();
    virtual void acceptValue() = 0;
    PropertyValue* propertyValue() const { return m_value; }

protected:
    PropertyValue* m_value;
};

// A page of a paged dialog that builds its widgets when first shown and may
// refuse to be left (an unfinished edit).
class WidgetInitializer {
public:
    virtual ~WidgetInitializer();
    virtual void initializeWidget() = 0;
    virtual bool canLeavePage() { return true; }

    bool initialized = false;
};

// A page of the options dialog that narrows its content by the search text.
class EnvironmentOptionsPageFilterInterface {
public:
    virtual ~EnvironmentOptionsPageFilterInterface();
    virtual void setFilter(const QString& text) = 0;
};
