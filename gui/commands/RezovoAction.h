#pragma once

// RezovoAction: the environment's action. Its texts, badge and keys come from
// the message scheme by its name, or are given; besides its accelerator it has
// an alternate key sequence, bound through one accelerator shared by every
// action. Named actions enter the dictionary of named GUI objects.

#include "qtx/q3/Q3Action.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QToolButton;
class QWidget;

class RezovoAction : public Q3Action {
    Q_OBJECT
public:
    // Texts and keys from the message scheme by name.
    RezovoAction(QObject* parent, const char* name, bool toggle = false);
    RezovoAction(const QPixmap& pixmap, QObject* parent, const char* name, bool toggle = false);
    RezovoAction(const QIcon& icon, QObject* parent, const char* name, bool toggle = false);
    // Texts and keys as given; a key sequence of two or more strokes is not
    // installed as the accelerator.
    RezovoAction(const QString& text, const QString& menuText, const QKeySequence& key, QObject* parent,
                 const char* name, bool toggle = false);
    RezovoAction(const QString& text, const QPixmap& pixmap, const QString& menuText, const QKeySequence& key,
                 QObject* parent, const char* name, bool toggle = false);
    RezovoAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                 QObject* parent, const char* name, bool toggle = false);
    // The second sequence is bound as by setAlternateAccel.
    RezovoAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                 const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle = false);
    ~RezovoAction() override;

    // Text, menu text, badge, status tip, tool tip, key and alternate key from
    // the messages name + ".text", ".menu", ".badge", ".status", ".tip",
    // ".key" and ".alt".
    void loadMessages(const QString& name);

    // Keeps the enabled state.
    void setAccel(const QKeySequence& key) override;
    // Binds the sequence to activate() through the shared accelerator,
    // replacing the previous binding; an empty sequence only unbinds.
    void setAlternateAccel(const QKeySequence& key);
    QKeySequence alternateAccel() const { return m_alternateKey; }

    // The menu text as given, "%1" included, and the argument put in its place.
    QString menuTextTemplate() const { return m_menuTemplate; }
    QString menuArgument() const { return m_argument; }
    // Stores the argument and shows the template with it (substituteArg).
    void setMenuArgument(const QString& argument);

    QString badge() const { return m_badge; }
    void setBadge(const QString& badge) { m_badge = badge; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // With the flag, activation from a widget focuses its tool window.
    bool focusFlag() const { return m_focus; }
    void setFocusFlag(bool focus) { m_focus = focus; }
    // The action a shift-click on a tool button activates.
    RezovoAction* alternateAction() const { return m_alternateAction; }
    void setAlternateAction(RezovoAction* action) { m_alternateAction = action; }

    // The text up to its first U+21E5, then U+21E5 and the suffix when that is
    // not empty; the action joins the process-wide list of suffixed actions.
    void setTextSuffix(const QString& suffix);
    QString textSuffix() const { return m_textSuffix; }
    static QList<RezovoAction*> suffixedActions();

    // A tool button for the action: a FluentToolButton with the text under the
    // icon in a ribbon panel, else a RezovoToolButton; clicks activate, toggles
    // set the state and shift-clicks activate the alternate action. A menu
    // gets a plain entry and null is returned.
    virtual QToolButton* createToolButton(QWidget* parent, bool large = false);
    // A menu or menu bar gets an entry; a tool bar, strip or ribbon panel a
    // tool button.
    bool addTo(QWidget* widget) override;

    // Copies toggle, on, icon, text, enabled and tool tip to the tool buttons.
    void updateToolButtons();
    void addToolButton(QToolButton* button);
    QList<QToolButton*> toolButtons() const;

    // On while Control is held in an open popup menu: menus show keys.
    static bool shortcutDisplay();
    static void setShortcutDisplay(bool on);

public slots:
    // Only on a change: sets the state and updates the tool buttons.
    void setOn(bool on) override;
    void setEnabled(bool enabled) override;
    // Nothing when disabled; with the focus flag and a widget as sender, the
    // focus goes to its tool window; a toggle action stops there, any other
    // emits activated().
    void activate() override;

signals:
    // Emitted from the event loop after each activated().
    void deferredActivated();
    void enableChanged();

private:
    void initialise(bool toggle);
    void registerName();

    QPointer<RezovoAction> m_alternateAction;
    QString m_menuTemplate;
    QString m_argument;
    int m_alternateAccelId = 0;
    int m_index = -1;
    bool m_focus = false;
    QKeySequence m_alternateKey;
    QList<QPointer<QToolButton>> m_toolButtons;
    QString m_badge;
    QString m_textSuffix;
};

// Stores the text with every "&" doubled as the action's menu argument, so
// that it shows as written in place of "%1".
void escapeMenuText(RezovoAction* action, const QString& text);
