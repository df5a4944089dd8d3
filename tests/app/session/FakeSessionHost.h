/*
 * Lets session files be written and read without a real main window. For writing, the session code
 * asks the host for its editors, session objects and window properties. For reading, each opener
 * passes through record(), which appends to opened and returns an object named after the path, and
 * activateEditor() reads that name back. Tests fill the public fields before the call and compare
 * them after it.
 */
#pragma once

// A main window for the session file: a fixed list of open editors, stored
// properties of its own, and openers that record what they were asked.

#include "app/session/SessionDocument.h"

#include "gui/core/ToolkitInterfaces.h"

#include <QDomDocument>
#include <QObject>
#include <QStringList>

// The properties make the three values reachable by name through Qt's meta-object system. In the
// session file they are attributes or content of an element named like this class.
class FakeSessionWindow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProject)
    Q_PROPERTY(QStringList sessionSettings READ sessionSettings WRITE setSessionSettings)
public:
    QString buildConfiguration() const { return configuration; }
    void setBuildConfiguration(const QString& v) { configuration = v; }
    QString activeProject() const { return project; }
    void setActiveProject(const QString& v) { project = v; }
    QStringList sessionSettings() const { return settings; }
    void setSessionSettings(const QStringList& v) { settings = v; }

    QString configuration;
    QString project;
    QStringList settings;
};

// One opened editor as the host recorded it.
struct OpenedEditor {
    QString how;
    QString path;
    QString group;
    QString codec;
    int line = 0;
    int column = 0;
    int top = 0;
    int left = 0;
};

class FakeSessionHost : public SessionHost {
public:
    // The pointers stay owned by the test, so the session objects must live as long as the host is
    // used.
    QMap<QString, SessionObject*> sessionObjects() const override { return objects; }
    QObject* mainWindowObject() const override { return &window; }
    QString mainWindowClassName() const override { return QStringLiteral("FakeSessionWindow"); }
    QList<SessionEditor> openEditors() const override { return editors; }
    QObject* openBinary(const QString& path, const QString& group) override
    {
        OpenedEditor editor;
        editor.how = QStringLiteral("binary");
        editor.path = path;
        editor.group = group;
        return record(editor);
    }
    QObject* openText(const QString& path, const QString& codec, const QString& group, int line, int column, int top,
                      int left) override
    {
        // Filled in member order, in which group comes before codec, the reverse of the
        // parameters.
        OpenedEditor editor{QStringLiteral("text"), path, group, codec, line, column, top, left};
        return record(editor);
    }
    QObject* openByType(const QString& path) override
    {
        OpenedEditor editor;
        editor.how = QStringLiteral("type");
        editor.path = path;
        return record(editor);
    }
    // Works for objects made by record(), whose name is the path.
    void activateEditor(QObject* editor) override { activated = editor->objectName(); }
    QString expandMacros(const QString& text) const override
    {
        QString expanded = text;
        // Other macros pass through unchanged, and an unset rezovoDir removes this one from the
        // text.
        return expanded.replace(QStringLiteral("$(RezovoDir)"), rezovoDir);
    }

    QObject* record(const OpenedEditor& editor)
    {
        opened << editor;
        // Owned by owner, so the returned editors stay valid until the host is destroyed.
        auto* object = new QObject(&owner);
        object->setObjectName(editor.path);
        return object;
    }

    // Mutable because mainWindowObject() is const but hands out a pointer through which properties
    // are written.
    mutable FakeSessionWindow window;
    QMap<QString, SessionObject*> objects;
    QList<SessionEditor> editors;
    QList<OpenedEditor> opened;
    QString activated;
    QString rezovoDir;
    QObject owner;
};

// A session window that keeps one attribute and counts its calls.
class CountingSessionObject : public SessionObject {
public:
    void resetSession() override { ++resets; }
    void saveSession(QDomDocument&, QDomElement& element, const QString&) override
    {
        element.setAttribute(QStringLiteral("state"), state);
    }
    void restoreSession(QDomDocument&, QDomElement& element, const QString&) override
    {
        // Keeps a null element apart from one without the attribute, which gives an empty string,
        // the same as no call at all.
        restored = element.isNull() ? QStringLiteral("<null>") : element.attribute(QStringLiteral("state"));
    }
    QString state;
    QString restored;
    int resets = 0;
};
