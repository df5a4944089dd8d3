#pragma once

// The session file kept beside every solution: the open editors with their
// places, the main window's stored properties and one element per session
// window. Reading and writing go through a SessionHost, so the format is
// driven without the main window. A file is read up to a bound, and only so
// many of its records reopen editors: a hostile file floods nothing.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QDomDocument;
class QDomElement;
class SessionObject;

// One "SessionOpenFile" record.
class SessionOpenFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int selected READ selected WRITE setSelected)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(QString codecName READ codecName WRITE setCodecName)
    Q_PROPERTY(QString windowGroup READ windowGroup WRITE setWindowGroup)
    Q_PROPERTY(int useBinaryEdit READ useBinaryEdit WRITE setUseBinaryEdit)
    Q_PROPERTY(int useTextEdit READ useTextEdit WRITE setUseTextEdit)
public:
    int x() const { return m_x; }
    void setX(int v) { m_x = v; }
    int y() const { return m_y; }
    void setY(int v) { m_y = v; }
    int top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    int left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int selected() const { return m_selected; }
    void setSelected(int v) { m_selected = v; }
    QString path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }
    QString codecName() const { return m_codecName; }
    void setCodecName(const QString& v) { m_codecName = v; }
    QString windowGroup() const { return m_windowGroup; }
    void setWindowGroup(const QString& v) { m_windowGroup = v; }
    int useBinaryEdit() const { return m_useBinaryEdit; }
    void setUseBinaryEdit(int v) { m_useBinaryEdit = v; }
    int useTextEdit() const { return m_useTextEdit; }
    void setUseTextEdit(int v) { m_useTextEdit = v; }
    // Kept with the record, never written.
    QString text() const { return m_text; }
    void setText(const QString& v) { m_text = v; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_top = 0;
    int m_left = 0;
    int m_selected = 0;
    QString m_path;
    QString m_codecName = QStringLiteral("Latin1");
    QString m_windowGroup;
    int m_useBinaryEdit = 0;
    int m_useTextEdit = 0;
    QString m_text;
};

// An open editor as the writer sees it, in the order the host lists them.
struct SessionEditor {
    QString path;
    QString windowGroup;
    bool code = false;
    bool binary = false;
    bool plainText = false;
    bool selected = false;
    int x = 0;
    int y = 0;
    int top = 0;
    int left = 0;
    QString codecName = QStringLiteral("Latin1");
};

// The largest session file read, and the most editors one reopens.
constexpr qint64 maximumSessionFileSize = 16 * 1024 * 1024;
constexpr int maximumSessionOpenFiles = 1000;

// What the session file reads from and restores into: the main window.
class SessionHost {
public:
    virtual ~SessionHost();
    // The session windows by key, in key order.
    virtual QMap<QString, SessionObject*> sessionObjects() const = 0;
    // The object whose stored properties are the main window's element.
    virtual QObject* mainWindowObject() const = 0;
    // The class whose properties, and its subclasses', are written.
    virtual QString mainWindowClassName() const { return QStringLiteral("RezovoWindow"); }
    // Open editors with a file path, grouped by window group (groups in
    // first-use order, editors in tab order within a group).
    virtual QList<SessionEditor> openEditors() const = 0;
    // After the main window's stored properties are read, before the
    // editors reopen.
    virtual void applySessionProperties() {}
    // The openers answer the editor opened, or null.
    virtual QObject* openBinary(const QString& path, const QString& windowGroup) = 0;
    virtual QObject* openText(const QString& path, const QString& codecName, const QString& windowGroup, int line,
                              int column, int top, int left) = 0;
    virtual QObject* openByType(const QString& path) = 0;
    virtual void activateEditor(QObject* editor) = 0;
    // Expands $(...) references of a stored path.
    virtual QString expandMacros(const QString& text) const;
};

// "<dir>/<complete base name>.qvSession" beside the solution file.
QString sessionFileNameFor(const QString& solutionPath);

// Appends an element named after the object's class holding its stored
// properties as attributes; with className only those declared in that
// class and below.
void saveObjectProperties(QDomDocument& document, QDomElement& parent, const QObject* object, QDomElement* out,
                          const QString& className = QString());
// Reads them back when the element's tag is the object's class name; an
// absent attribute leaves its property alone.
void restoreObjectProperties(const QDomElement& element, QObject* object);

// The document text as written: no XML declaration, one space indentation.
QByteArray sessionDocumentText(SessionHost& host, const QString& path);
// Writes atomically; false when the file could not be written.
bool writeSessionFile(SessionHost& host, const QString& path);
// Resets the windows, then restores; false when the file is missing or not
// well-formed.
bool readSessionFile(SessionHost& host, const QString& path);
// The same over bytes already read (the reader of both and the fuzz target).
bool readSessionBytes(SessionHost& host, const QByteArray& bytes, const QString& path);
