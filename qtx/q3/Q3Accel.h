#pragma once

// Qt 3 keyboard accelerator: items of keys with integer ids, one QShortcut
// each in the context of the parent's window; activated(int) names the id.
// Ids made here are negative, from -2 downwards.

#include <QKeySequence>
#include <QMap>
#include <QObject>

class QShortcut;
class QWidget;

class Q3Accel : public QObject {
    Q_OBJECT
public:
    explicit Q3Accel(QWidget* parent, const char* name = nullptr);
    ~Q3Accel() override;

    int insertItem(const QKeySequence& key, int id = -1);
    void removeItem(int id);
    void clear();
    int count() const { return items.size(); }
    QKeySequence key(int id) const;
    // The id of the item of the key, -1 when there is none.
    int findKey(const QKeySequence& key) const;
    void setItemEnabled(int id, bool enabled);
    bool isItemEnabled(int id) const;
    bool connectItem(int id, const QObject* receiver, const char* member);
    bool disconnectItem(int id, const QObject* receiver, const char* member);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

signals:
    void activated(int id);
    void activatedAmbiguously(int id);

private:
    struct Item {
        QShortcut* shortcut = nullptr;
        bool enabled = true;
    };
    void updateShortcut(const Item& item) const;

    QWidget* widget;
    QMap<int, Item> items;
    bool enabled = true;
};
