#pragma once

// The few objects the GUI builder makes itself: MultiAction (one entry that
// stands for the first enabled of several actions), MenuWidget (the row of
// widgets in a menu bar's corner), MenuTitleAction (a title row of history
// menus) and EnvironmentAction (one choice of an environment setting).

#include "gui/commands/RezovoAction.h"

#include "qtx/widgets/SingleWidgetAction.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class EnvironmentPropertyValue;
class Q3ActionGroup;
class QHBoxLayout;
class QMenuBar;

class MultiAction : public RezovoAction {
    Q_OBJECT

public:
    explicit MultiAction(QObject* parent);
    ~MultiAction() override;

    void addAction(RezovoAction* action);
    // The action preferred while none is enabled; null allowed.
    void setSelectedAction(RezovoAction* action);
    RezovoAction* selectedAction() const { return selected; }
    RezovoAction* currentAction() const { return current; }
    QList<RezovoAction*> multiActions() const;

public slots:
    // Activates the current action when it is enabled.
    void activateSelected();

private slots:
    // The current action becomes the first enabled one, else the preferred
    // one, else the first; its texts, icon, keys and state are mirrored.
    void actionEnableChanged();

private:
    QList<QPointer<RezovoAction>> actions;
    QPointer<RezovoAction> selected;
    QPointer<RezovoAction> current;
};

class MenuWidget : public QWidget {
    Q_OBJECT

public:
    explicit MenuWidget(QWidget* parent = nullptr);
    ~MenuWidget() override;
    void addWidget(QWidget* widget);

private:
    QHBoxLayout* row;
};

// Appends the widget to the menu bar's top-right MenuWidget, making one (in
// place of any other corner widget) when there is none.
void addToMenuBarCorner(QMenuBar* menuBar, QWidget* widget);

class MenuTitleAction : public QTx::SingleWidgetAction {
    Q_OBJECT

public:
    MenuTitleAction(const QString& text, QWidget* parent);
    ~MenuTitleAction() override;
};

class EnvironmentAction : public Q3Action {
    Q_OBJECT

public:
    EnvironmentAction(EnvironmentPropertyValue* value, const QString& choice, QObject* parent);
    ~EnvironmentAction() override;
    QString choice() const { return m_choice; }
    EnvironmentPropertyValue* value() const { return m_value; }

public slots:
    // Switched on, the setting takes the choice; switched off, nothing is
    // written.
    void setOn(bool on) override;

private:
    QPointer<EnvironmentPropertyValue> m_value;
    QString m_choice;
};

// The exclusive group of the value's choices (Boolean or Enumeration), made
// once and owned by the value, its choice switched on as the value changes;
// null for other types.
Q3ActionGroup* environmentActionGroup(EnvironmentPropertyValue* value);
