#pragma once

// Qt 3 action over QAction: its setters are virtual (QAction's are not), the
// menu text is kept apart from the text, addTo/removeFrom put it into a
// widget, activated() follows a trigger, and toggled(bool) is QAction's.

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QList>

class Q3Action : public QAction {
    Q_OBJECT
public:
    explicit Q3Action(QObject* parent, const char* name = nullptr);
    Q3Action(const QString& menuText, const QKeySequence& accel, QObject* parent, const char* name = nullptr);
    Q3Action(const QIcon& icon, const QString& menuText, const QKeySequence& accel, QObject* parent,
             const char* name = nullptr);
    ~Q3Action() override;

    virtual void setIconSet(const QIcon& icon);
    QIcon iconSet() const { return icon(); }
    virtual void setText(const QString& text);
    QString text() const { return plainText; }
    // The menu shows the menu text, or the text while that is empty.
    virtual void setMenuText(const QString& text);
    QString menuText() const;
    virtual void setToolTip(const QString& text);
    QString toolTip() const;
    virtual void setStatusTip(const QString& text);
    QString statusTip() const { return QAction::statusTip(); }
    virtual void setWhatsThis(const QString& text);
    QString whatsThis() const { return QAction::whatsThis(); }
    virtual void setAccel(const QKeySequence& key);
    QKeySequence accel() const { return shortcut(); }
    virtual void setToggleAction(bool toggle);
    bool isToggleAction() const { return isCheckable(); }
    bool isOn() const { return isChecked(); }
    bool isEnabled() const { return QAction::isEnabled(); }
    bool isVisible() const { return QAction::isVisible(); }

    virtual bool addTo(QWidget* widget);
    virtual bool removeFrom(QWidget* widget);

public slots:
    virtual void setOn(bool on);
    virtual void setEnabled(bool enabled);
    virtual void setVisible(bool visible);
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    virtual void activate();
    void toggle();

signals:
    void activated();

private:
    void showMenuText();

    QString plainText;
    QString ownMenuText;
    QString ownToolTip;
};

// A group of Q3Actions that is itself an action: exclusive by default, added
// to a widget as its actions, or as one submenu when it uses a drop-down.
class Q3ActionGroup : public Q3Action {
    Q_OBJECT
public:
    explicit Q3ActionGroup(QObject* parent, const char* name = nullptr, bool exclusive = true);
    ~Q3ActionGroup() override;

    void add(Q3Action* action);
    void addSeparator();
    QList<QAction*> groupActions() const { return members; }
    void setExclusive(bool exclusive);
    bool isExclusive() const { return group->isExclusive(); }
    void setUsesDropDown(bool enable) { dropDown = enable; }
    bool usesDropDown() const { return dropDown; }

    bool addTo(QWidget* widget) override;
    bool removeFrom(QWidget* widget) override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;

signals:
    void selected(Q3Action* action);

private:
    QActionGroup* group;
    QList<QAction*> members;
    bool dropDown = false;
};
