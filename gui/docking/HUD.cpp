/*
 * Builds floating frames of three window groups and keeps the live ones in step with a stored list
 * of UUIDs. The constructor enters a HUD in both the process-wide list and the stored one; the
 * destructor leaves only the former, so restoreHUDs can make the HUD again. removeUnusedHUDs takes
 * a HUD out of both and rehouses its tool windows before the deletion. Hiding stores the geometry,
 * and showing fits it to the screen.
 */
#include "HUD.h"

#include "RezovoDockWindow.h"
#include "WindowGroup.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/RezovoSplitter.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/EscapedList.h"
#include "project/options/PropertyClass.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>

namespace {

const QString kHudListKey = QStringLiteral("Environment/HUD List");
// More entries than any user makes: a longer list is damage, not layout.
const int kHudListLimit = 64;

QList<HUD*>& hudList()
{
    static QList<HUD*> list;
    return list;
}

EnvironmentPropertyValue* hudListValue()
{
    auto* store = dynamic_cast<EnvironmentSettings*>(environmentSettingsStore);
    return store ? store->environmentHUDList : nullptr;
}

QStringList storedHudIds()
{
    if (EnvironmentPropertyValue* value = hudListValue())
        return value->valueOrDefault(false);
    return splitEscapedList(toolkitSetting(kHudListKey), false);
}

void storeHudIds(const QStringList& ids)
{
    if (EnvironmentPropertyValue* value = hudListValue())
        value->setValueFromList(ids);
    else
        setToolkitSetting(kHudListKey, joinEscapedList(ids));
}

} // namespace

HUD::HUD(QWidget* parent, const QUuid& id) : RezovoFrame(parent), uuid(id)
{
    const QString name = QStringLiteral("HUD ") + id.toString();
    setObjectName(name);
    setWindowTitle(name);
    setWindowFlags(Qt::Dialog);
    hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroller = new QScrollArea(this);
    scroller->setObjectName(name + QStringLiteral(" Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    groupSplitter =
        new RezovoSplitter(Qt::Horizontal, scroller, (name + QStringLiteral(" Splitter")).toLatin1().constData());
    scroller->setWidget(groupSplitter);
    layout->addWidget(scroller);
    // Named arrays keep the Latin-1 bytes alive while the group constructors read the pointers.
    const QByteArray leftName = (name + QStringLiteral(" Left")).toLatin1();
    const QByteArray middleName = (name + QStringLiteral(" Middle")).toLatin1();
    const QByteArray rightName = (name + QStringLiteral(" Right")).toLatin1();
    left = new WindowGroup(groupSplitter, leftName.constData(), QString());
    middle = new WindowGroup(groupSplitter, middleName.constData(), QString());
    right = new WindowGroup(groupSplitter, rightName.constData(), QString());
    for (WindowGroup* group : {left, middle, right}) {
        groupSplitter->addWidget(group);
        group->hide();
    }
    connect(groupSplitter, &RezovoSplitter::allWidgetsHidden, this, &HUD::allWidgetsHidden);

    hudList().append(this);
    QStringList ids = storedHudIds();
    // An id that comes from restoreHUDs is normally stored already, so usually only a new HUD
    // extends the list.
    if (!ids.contains(id.toString())) {
        ids.append(id.toString());
        storeHudIds(ids);
    }
}

HUD::~HUD()
{
    hudList().removeAll(this);
    delete geometryValue;
    delete geometryClass;
}

QList<WindowGroup*> HUD::groups() const
{
    return {left, middle, right};
}

EnvironmentPropertyValue* HUD::geometrySetting()
{
    if (!geometryValue) {
        const QString internal = QStringLiteral("(Internal)");
        geometryClass = new PropertyClass(QStringLiteral("Environment/%1/Geometry").arg(objectName()),
                                          PropertyClass::String, internal, internal, internal, internal, QString(), 0);
        geometryValue = new EnvironmentPropertyValue(geometryClass, 1);
    }
    return geometryValue;
}

void HUD::saveGeometrySetting()
{
    rectToString(geometrySetting(), geometry());
}

bool HUD::restoreGeometrySetting()
{
    const QRect rect = rectFromPropertyValue(geometrySetting());
    if (rect.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return false;
    setGeometry(rect);
    return true;
}

void HUD::setPerspective(const QString& perspective)
{
    (void)perspective;
    bool used = false;
    // Windows have to be placed before this call, since only those now open in the groups decide.
    // Hiding a visible HUD also stores its geometry through hideEvent.
    for (WindowGroup* group : groups())
        if (!group->openWindows().isEmpty())
            used = true;
    setVisible(used);
}

const QList<HUD*>& HUD::huds()
{
    return hudList();
}

void HUD::removeUnusedHUDs()
{
    MainWindowInterface* main = mainWindowInterface();
    const QStringList perspectives = main ? main->perspectiveNames() : QStringList{QStringLiteral("Standard")};
    QStringList ids = storedHudIds();
    // The loop removes entries from the live list, so it walks a copy.
    const QList<HUD*> snapshot = hudList();
    for (HUD* hud : snapshot) {
        bool used = false;
        for (WindowGroup* group : hud->groups())
            for (const QString& perspective : perspectives)
                if (WindowGroup::isUsedInPerspective(group, perspective))
                    used = true;
        if (used)
            continue;
        ids.removeAll(hud->id().toString());
        hudList().removeAll(hud);
        // Tool windows have to leave before the HUD is deleted, or they would be destroyed as its
        // children. deleteLater puts the deletion off until control returns to the event loop.
        hud->releaseToolWindows();
        hud->hide();
        hud->deleteLater();
    }
    storeHudIds(ids);
}

void HUD::releaseToolWindows()
{
    MainWindowInterface* main = mainWindowInterface();
    const QString perspective = main ? main->activePerspective() : QString();
    for (WindowGroup* group : groups())
        for (QWidget* window : QList<QWidget*>(group->allWindows())) {
            auto* tool = qobject_cast<RezovoDockWindow*>(window);
            if (!tool)
                continue;
            WindowGroup* site = WindowGroup::group(tool->defaultDockSiteName(perspective));
            // A default site inside this HUD would vanish with it, so in that case, or when the
            // site does not exist, the window is only taken out of its group.
            if (site && !groups().contains(site))
                site->addWindow(tool, WindowGroup::Hide);
            else
                group->removeWindow(tool);
            // Whatever the steps above did to the parent, a window still under this HUD is
            // reparented here; without a main window it ends up with no parent.
            if (tool->parentWidget() && tool->parentWidget()->window() == this)
                tool->setParent(main ? main->mainWidget() : nullptr);
        }
}

QList<HUD*> HUD::restoreHUDs(QWidget* parent)
{
    QList<HUD*> made;
    QStringList kept;
    for (const QString& text : storedHudIds()) {
        if (kept.size() >= kHudListLimit)
            break;
        const QUuid id(text.trimmed());
        // toString gives one spelling per UUID, so two spellings of the same one count as
        // repeated. Skipped entries do not count toward the limit.
        if (id.isNull() || kept.contains(id.toString()))
            continue;
        kept.append(id.toString());
        auto* hud = new HUD(parent, id);
        hud->restoreGeometrySetting();
        made.append(hud);
    }
    // This replaces the whole stored list, dropping skipped entries and whatever the constructors
    // appended during the loop.
    storeHudIds(kept);
    return made;
}

void HUD::saveHUDList()
{
    QStringList ids;
    for (HUD* hud : hudList())
        ids.append(hud->id().toString());
    storeHudIds(ids);
}

QSize HUD::sizeHint() const
{
    const QMargins margins = contentsMargins();
    QSize wanted = groupSplitter->sizeHint().expandedTo(groupSplitter->minimumSizeHint()) +
                   QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    // The window frame takes its share of the available area: with 1920x1040 available and a frame
    // adding 16x39, the content is held to 1904x1001.
    if (QScreen* where = screen())
        wanted = wanted.boundedTo(where->availableGeometry().size() - (frameGeometry().size() - size()));
    return wanted;
}

void HUD::keepOnScreen()
{
    QScreen* where = screen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    const QRect frame = frameGeometry();
    QRect wanted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // QRect::right is left + width - 1: with an available area from 0 to 1919, a frame 400 wide at
    // 1800 ends at 2199 and moves to 1520. The size is already bounded, so the later left and top
    // steps cannot push the far edges out again.
    if (wanted.right() > available.right())
        wanted.moveRight(available.right());
    if (wanted.bottom() > available.bottom())
        wanted.moveBottom(available.bottom());
    if (wanted.left() < available.left())
        wanted.moveLeft(available.left());
    if (wanted.top() < available.top())
        wanted.moveTop(available.top());
    if (wanted == frame)
        return;
    // For a window, resize takes the size without the frame while move takes the position with it,
    // so the frame's part is subtracted only here.
    resize(wanted.size() - (frame.size() - size()));
    move(wanted.topLeft());
}

void HUD::showEvent(QShowEvent* event)
{
    RezovoFrame::showEvent(event);
    keepOnScreen();
}

void HUD::hideEvent(QHideEvent* event)
{
    // An empty rectangle would replace a usable stored geometry with one that
    // restoreGeometrySetting refuses.
    if (!geometry().isEmpty())
        saveGeometrySetting();
    RezovoFrame::hideEvent(event);
}

void HUD::allWidgetsHidden()
{
    hide();
}
