#pragma once

// FluentAction: an action that puts itself into ribbon panels as small icon
// buttons and keeps them in step with its state. Its menu text is a template
// whose "%1" takes an argument, it may have an alternate key bound through one
// accelerator shared by all fluent actions, and a shift-click on one of its
// buttons activates its shift target.

#include "qtx/q3/Q3Action.h"

#include <QList>
#include <QPair>
#include <QPointer>

class QToolButton;

class FluentAction : public Q3Action {
    Q_OBJECT
public:
    FluentAction(QObject* parent, const char* name = nullptr, bool toggle = false);
    FluentAction(const QIcon& icon, QObject* parent, const char* name = nullptr, bool toggle = false);
    // A key sequence of two or more keys is not installed as the accelerator.
    FluentAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                 QObject* parent, const char* name = nullptr, bool toggle = false);
    // The second sequence becomes the alternate key.
    FluentAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                 const QKeySequence& alternateKey, QObject* parent, const char* name = nullptr, bool toggle = false);
    FluentAction(const QString& text, const QString& menuText, const QKeySequence& key, QObject* parent,
                 const char* name = nullptr, bool toggle = false);
    FluentAction(const QString& text, const QString& menuText, const QKeySequence& key,
                 const QKeySequence& alternateKey, QObject* parent, const char* name = nullptr, bool toggle = false);
    ~FluentAction() override;

    void setIconSet(const QIcon& icon) override;
    // Stores the template; the menu shows it with the argument in place of "%1".
    void setMenuText(const QString& text) override;
    void setToolTip(const QString& text) override;
    // Keeps the enabled state.
    void setAccel(const QKeySequence& key) override;
    // A ribbon panel gets a small icon button; anything else the action.
    bool addTo(QWidget* widget) override;

    QString menuTextTemplate() const { return m_menuTextTemplate; }
    void setMenuTextArgument(const QString& argument);
    QString menuTextArgument() const { return m_argument; }
    // Binds the key to activate() through the shared accelerator, replacing
    // the previous binding; an empty sequence only unbinds.
    void setAlternateAccel(const QKeySequence& key);
    QKeySequence alternateAccel() const { return m_alternateKey; }
    // The object whose activated() a shift-click on a button emits.
    void setShiftTarget(QObject* target) { m_shiftTarget = target; }
    QObject* shiftTarget() const { return m_shiftTarget; }
    // The buttons made so far that still exist.
    QList<QToolButton*> buttons() const;

public slots:
    void setOn(bool on) override;
    void setEnabled(bool enabled) override;
    // Emits activated() when enabled and not a toggle action.
    void activate() override;
    void toolToggled(bool on);
    void objectDestroyed(QObject* object);

signals:
    void enableChanged();

private:
    void initialise(const QString& menuText, const QKeySequence& alternateKey, bool toggle);
    QString expandedMenuText() const;
    void updateButtons();

    QString m_menuTextTemplate;
    QString m_argument;
    int m_alternateAccelId = 0;
    QKeySequence m_alternateKey;
    // Each button with its QObject address, by which its destruction is known.
    QList<QPair<QObject*, QToolButton*>> m_buttons;
    QPointer<QObject> m_shiftTarget;
};
