#pragma once

// HUD: a floating frame of three window groups side by side in a splitter.
// Every HUD is in a process-wide list; HUDs whose groups no perspective uses
// are removed after a window is dropped. A HUD stays inside the available
// area of its screen: groups that need more room scroll.

#include "gui/style/RezovoFrame.h"

#include <QList>
#include <QUuid>

class EnvironmentPropertyValue;
class PropertyClass;
class QScrollArea;
class RezovoSplitter;
class WindowGroup;

class HUD : public RezovoFrame {
    Q_OBJECT
public:
    // Object name and title "HUD " and the UUID's text; hidden until shown.
    HUD(QWidget* parent, const QUuid& id);
    ~HUD() override;

    QUuid id() const { return uuid; }
    RezovoSplitter* splitter() const { return groupSplitter; }
    QScrollArea* scrollArea() const { return scroller; }
    WindowGroup* leftGroup() const { return left; }
    WindowGroup* middleGroup() const { return middle; }
    WindowGroup* rightGroup() const { return right; }
    QList<WindowGroup*> groups() const;

    // "Environment/<name>/Geometry".
    EnvironmentPropertyValue* geometrySetting();
    void saveGeometrySetting();
    // The stored geometry; false when there is none or it is not usable.
    bool restoreGeometrySetting();

    // Brings the HUD to the perspective: its splitter takes the sizes stored
    // for it and the HUD shows while one of its groups is visible.
    void setPerspective(const QString& perspective);

    static const QList<HUD*>& huds();
    // Hides and deletes every HUD none of whose groups any perspective uses.
    static void removeUnusedHUDs();
    // The HUDs named by "Environment/HUD List" (UUID texts separated by ";"),
    // made under parent; unreadable and repeated entries are skipped.
    static QList<HUD*> restoreHUDs(QWidget* parent);
    // Writes the UUIDs of every HUD to "Environment/HUD List".
    static void saveHUDList();

    // The groups' size, no larger than the screen's available area.
    QSize sizeHint() const override;

protected:
    // The geometry is stored whenever the HUD hides.
    void hideEvent(QHideEvent* event) override;
    // A HUD shown with a stored or grown geometry is moved and shrunk into
    // the screen's available area.
    void showEvent(QShowEvent* event) override;

private slots:
    void allWidgetsHidden();

private:
    // Tool windows still held (closed) go to their default sites, hidden,
    // so that removing the HUD never destroys one.
    void releaseToolWindows();
    void keepOnScreen();

    QUuid uuid;
    QScrollArea* scroller = nullptr;
    RezovoSplitter* groupSplitter = nullptr;
    WindowGroup* left = nullptr;
    WindowGroup* middle = nullptr;
    WindowGroup* right = nullptr;
    PropertyClass* geometryClass = nullptr;
    EnvironmentPropertyValue* geometryValue = nullptr;
};
