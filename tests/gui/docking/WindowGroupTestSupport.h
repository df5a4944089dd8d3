#pragma once

// Fixtures of the window-group tests: documents that implement Edit, tool
// windows with per-perspective default sites, and a frame that stands in for
// the main window with the ten dock-site groups in its splitters.

#include "gui/commands/Actions.h"
#include "gui/core/Edit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/docking/HUD.h"
#include "gui/docking/Perspectives.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/docking/WindowGroup.h"
#include "gui/style/RezovoSplitter.h"

#include "tests/gui/core/SettingsTestSupport.h"

#include "qtx/Settings.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "tests/support/ZqPaths.h"
#include <memory>

// A document: a widget with a path, a modified flag and a size.
class FakeDocument : public QWidget, public Edit {
    Q_OBJECT
public:
    explicit FakeDocument(const QString& filePath, QWidget* parent = nullptr) : QWidget(parent), documentPath(filePath)
    {
        setWindowTitle(QFileInfo(filePath).fileName());
        setFocusPolicy(Qt::StrongFocus);
    }

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(documentPath); }
    qint64 sizeInBytes() const override { return bytes; }
    int lineCount() const override { return lines; }
    bool isModified() const override { return modified; }
    bool save() override
    {
        modified = false;
        return true;
    }
    // Closing destroys the document, as an editor's window does.
    bool close(bool force) override
    {
        (void)force;
        closeCalls++;
        delete this;
        return true;
    }

    QString documentPath;
    bool modified = false;
    qint64 bytes = -1;
    int lines = -1;
    static inline int closeCalls = 0;
};

// Stands in for the code editor, which window groups know by class name.
class CodeEdit : public FakeDocument {
    Q_OBJECT
public:
    using FakeDocument::FakeDocument;
};

// Stands in for the file-comparison document.
class DiffDocument : public FakeDocument {
    Q_OBJECT
public:
    using FakeDocument::FakeDocument;
};

// A tool window whose default site per perspective comes from a table;
// perspectives not in the table use the fallback.
class FakeToolWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    FakeToolWindow(const QString& title, const QString& fallbackSite, QWidget* parent = nullptr)
        : RezovoDockWindow(title, QIcon(), title, parent), fallback(fallbackSite)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    QString defaultDockSite(const QString& perspective) override { return sites.value(perspective, fallback); }

    QMap<QString, QString> sites;
    QString fallback;
};

// The ten dock sites, with their titles, as the main window makes them.
struct DockSiteName {
    const char* name;
    const char* title;
};
inline const DockSiteName kDockSites[] = {
    {"DockLeftTop", "Left Top"},         {"DockLeftMiddle", "Left Middle"}, {"DockLeftBottom", "Left Bottom"},
    {"DockEditLeft", "Edit Left"},       {"DockEditRight", "Edit Right"},   {"DockBottom", "Bottom Left"},
    {"DockBottomRight", "Bottom Right"}, {"DockRightTop", "Right Top"},     {"DockRightMiddle", "Right Middle"},
    {"DockRightBottom", "Right Bottom"},
};

// The main window's stand-in: five splitters holding the ten dock-site
// groups, a perspective name, an environment state, and documents opened in
// groups on request.
class TestFrame : public QWidget, public MainWindowInterface {
    Q_OBJECT
public:
    TestFrame()
    {
        setObjectName(QStringLiteral("Main Window"));
        resize(1000, 700);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* left = new RezovoSplitter(Qt::Vertical, this, "Left Splitter");
        auto* central = new RezovoSplitter(Qt::Vertical, this, "Central Splitter");
        auto* edit = new RezovoSplitter(Qt::Horizontal, central, "Edit Splitter");
        auto* bottom = new RezovoSplitter(Qt::Horizontal, central, "Bottom Splitter");
        auto* right = new RezovoSplitter(Qt::Vertical, this, "Right Splitter");
        central->addWidget(edit);
        central->addWidget(bottom);
        layout->addWidget(left);
        layout->addWidget(central, 1);
        layout->addWidget(right);
        RezovoSplitter* owners[] = {left, left, left, edit, edit, bottom, bottom, right, right, right};
        int index = 0;
        for (const DockSiteName& site : kDockSites) {
            auto* group = new WindowGroup(owners[index], site.name, QString::fromLatin1(site.title));
            owners[index]->addWidget(group);
            index++;
        }
        WindowGroup::group(QStringLiteral("DockEditLeft"))->setAutoHide(false);
        for (const DockSiteName& site : kDockSites)
            WindowGroup::group(QString::fromLatin1(site.name))->hide();
        setMainWindowInterface(this);
    }
    ~TestFrame() override
    {
        if (mainWindowInterface() == this)
            setMainWindowInterface(nullptr);
    }

    WindowGroup* site(const char* name) const { return WindowGroup::group(QString::fromLatin1(name)); }

    QWidget* mainWidget() const override { return const_cast<TestFrame*>(this); }
    int environmentState() const override { return state; }
    QString activePerspective() const override { return perspective; }
    void setPerspective(const QString& name) override
    {
        if (name == perspective)
            return;
        const QString old = perspective;
        perspective = name;
        switchPerspective(this, old, name);
    }
    void updateGUI(QWidget* focus) override { guiUpdates.append(focus); }
    Edit* openTextDocument(const QString& filePath, Edit::ModState mode, const QString& codec, const QPixmap& pixmap,
                           WindowGroup* group) override
    {
        (void)mode;
        (void)codec;
        (void)pixmap;
        auto* document = new CodeEdit(filePath);
        opened.append(filePath);
        (group ? group : site("DockEditLeft"))->addWindow(document, WindowGroup::ShowCurrent);
        return document;
    }
    bool openFile(const QString& filePath, int line) override
    {
        (void)line;
        openedByType.append(filePath);
        return true;
    }

    QString perspective = QStringLiteral("Standard");
    int state = 0;
    QStringList opened;
    QStringList openedByType;
    QList<QWidget*> guiUpdates;
};

// A settings store in a fresh user directory, the staged GUI definition and
// the action registry, in the order the environment makes them.
class WindowGroupTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(
            builder->loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
        currentGUIBuilder = builder.get();
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setSavingEnabled(false);
        settings->initialize();
        setEnvironmentSettings(settings.get());
        actionParent = std::make_unique<QObject>();
        actions = new Actions(actionParent.get());
    }
    void TearDown() override
    {
        actionParent.reset();
        SettingsTest::TearDown();
        settings.reset();
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
        builder.reset();
    }

    // The stored text of a key, empty when it holds its default.
    QString stored(const QString& key) const { return settings->store(1)->value(key, QString()); }
    QString stateKey(const QString& title, const QString& perspective) const
    {
        return QStringLiteral("Environment/%1/Perspectives/%2/State").arg(title, perspective);
    }
    QString hostKey(const QString& title, const QString& perspective) const
    {
        return QStringLiteral("Environment/%1/Perspectives/%2/Dock Site Host").arg(title, perspective);
    }

    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<QObject> actionParent;
    Actions* actions = nullptr;
    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
};
