#pragma once

// Qt 3 popup menu over QMenu: items are known by integer ids (insertItem
// returns the id, exec returns the id chosen or -1), with activated(int) and
// highlighted(int). Ids made here are negative, from -2 downwards.

#include <QHash>
#include <QKeySequence>
#include <QMenu>

#include <memory>

class Q3PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit Q3PopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~Q3PopupMenu() override;

    // index -1 appends.
    int insertItem(const QString& text, int id = -1, int index = -1);
    int insertItem(const QString& text, const QObject* receiver, const char* member,
                   const QKeySequence& accel = QKeySequence(), int id = -1, int index = -1);
    int insertItem(const QIcon& icon, const QString& text, int id = -1, int index = -1);
    int insertItem(const QIcon& icon, const QString& text, const QObject* receiver, const char* member,
                   const QKeySequence& accel = QKeySequence(), int id = -1, int index = -1);
    int insertItem(const QString& text, QMenu* popup, int id = -1, int index = -1);
    int insertItem(const QIcon& icon, const QString& text, QMenu* popup, int id = -1, int index = -1);
    // A widget item, shown through a QWidgetAction that takes the widget.
    int insertItem(QWidget* widget, int id = -1, int index = -1);
    // Any action as an item; the menu does not take it.
    int insertActionItem(QAction* action, int id = -1, int index = -1);
    int insertSeparator(int index = -1);

    void removeItem(int id);
    void removeItemAt(int index);
    void changeItem(int id, const QString& text);
    void changeItem(int id, const QIcon& icon, const QString& text);
    QString text(int id) const;
    void setItemChecked(int id, bool checked);
    bool isItemChecked(int id) const;
    void setItemEnabled(int id, bool enabled);
    bool isItemEnabled(int id) const;
    void setItemVisible(int id, bool visible);
    bool isItemVisible(int id) const;
    void setAccel(const QKeySequence& key, int id);
    QKeySequence accel(int id) const;
    void setWhatsThis(int id, const QString& text);
    bool connectItem(int id, const QObject* receiver, const char* member);
    bool disconnectItem(int id, const QObject* receiver, const char* member);
    void setCheckable(bool checkable) { checkableItems = checkable; }
    bool isCheckable() const { return checkableItems; }

    int count() const;
    // The id of the item at the index, -1 when there is none.
    int idAt(int index) const;
    int indexOf(int id) const;
    QAction* findItem(int id) const;
    int idOf(const QAction* action) const;
    void clear();

    // Runs the menu at the global position; the id of the item chosen, or -1.
    int exec(const QPoint& pos, int indexAtPoint = -1);
    int exec();

signals:
    void activated(int id);
    void highlighted(int id);

private:
    int addEntry(QAction* action, int id, int index);
    void forget(QAction* action);

    QHash<int, QAction*> actions;
    QHash<const QAction*, int> ids;
    bool checkableItems = false;
    // Cleared by the destructor; the destroyed notices of the actions check it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
