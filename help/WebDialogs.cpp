/*
 * Builds the dialogs and dock windows that show web pages from the style and address given in an
 * XML document. GUIBuilder walks the window and dialog elements and filters each address through
 * webWindowUrl; dock windows load at once, while dialogs are handed to the factory with the action
 * that opens them. The factory makes a new dialog for each opening and runs it modally. A dialog
 * starts at size zero and takes its real geometry only after the page's first layout, holding back
 * close requests until then. Both kinds of window can add an inspector below the view by a debug
 * key.
 */
#include "WebDialogs.h"

#include "RezovoWebView.h"

#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "images/SvgIcon.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QWebFrame>
#include <QWebInspector>
#include <QWebSettings>

namespace {

QWidget* mainWindowWidget()
{
    // Without a main window the result is null, and the windows made here simply have no parent.
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

QRect desktopRect()
{
    // A null rectangle adds nothing to a union, so it is a fit start. Two screens of 1920 by 1080
    // side by side give 3840 by 1080.
    QRect all;
    for (QScreen* screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all;
}

QString canonicalOrAbsolute(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A missing path has no canonical form, so its cleaned absolute path is used. Two paths can be
    // compared only if both went through here.
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool isDebugKey(const QKeyEvent* event)
{
    // The modifiers are tested as bits, so holding a further one such as Alt does not prevent the
    // match.
    return event->key() == Qt::Key_E && (event->modifiers() & Qt::ControlModifier) &&
           (event->modifiers() & Qt::ShiftModifier);
}

} // namespace

QIcon iconFromFile(const QString& given)
{
    const QString path = expandMacros(systemMacroTable, given);
    if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray text = file.readAll();
            // svgIcon receives a bare character pointer without a length, so the text is cut at
            // the first zero byte.
            const int zero = text.indexOf('\0');
            if (zero >= 0)
                text.truncate(zero);
            QIcon icon;
            svgIcon(&icon, text.constData(), true);
            return icon;
        }
    }
    // Also reached by an SVG file that could not be opened.
    return QIcon(path);
}

QUrl webWindowUrl(const QString& expandedText)
{
    if (expandedText.isEmpty())
        return QUrl();
    const QUrl parsed(expandedText);
    const QString scheme = parsed.scheme().toLower();
    // Web addresses pass unchanged; the folder check below concerns local files only.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return parsed;
    // A Windows path such as C:/x.htm parses as a URL with the scheme "c", so plain paths are
    // recognized by isAbsolute on the text instead. A relative path gives an empty URL.
    QString path;
    if (scheme == QLatin1String("file"))
        path = parsed.toLocalFile();
    else if (QFileInfo(expandedText).isAbsolute())
        path = expandedText;
    else
        return QUrl();
    const QString root = canonicalOrAbsolute(rezovoDir());
    const QString real = canonicalOrAbsolute(path);
    // Both sides are resolved, so a link or ".." leading out of the installation is refused. With
    // the root /opt/app, /opt/app/html/a.htm passes, while /opt/app2/a.htm and the root itself do
    // not. Without an installation folder no local path passes.
    if (rezovoDir().isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return QUrl();
    QUrl url = QUrl::fromLocalFile(real);
    // The URL built from the path has no fragment, so it is copied over to keep a jump to an
    // anchor working. A query is not carried over.
    url.setFragment(parsed.fragment());
    return url;
}

RezovoWebViewDialog::RezovoWebViewDialog(const QUrl& url, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new RezovoWebView(this);
    layout->addWidget(m_view);
    // Connected before the load, so the script object of the first document is not missed.
    connect(m_view, &RezovoWebView::javaScriptRezovoObjectCreated, this,
            &RezovoWebViewDialog::javaScriptRezovoObjectCreated);
    connect(m_view, &QWebView::titleChanged, this, &QWidget::setWindowTitle);
    m_view->load(url);
    connect(m_view->page()->mainFrame(), &QWebFrame::initialLayoutCompleted, this,
            &RezovoWebViewDialog::initialLayoutCompleted);
}

RezovoWebViewDialog::~RezovoWebViewDialog()
{
    // The value was built on the class, so it goes first. Both are null if applyStyle had no
    // geometry to keep, and deleting null does nothing.
    delete m_geometryValue;
    delete m_geometryClass;
}

void RezovoWebViewDialog::setStyle(const Style& style)
{
    m_style = style;
    m_stylePending = true;
    // The page is first laid out in the smallest window, so that the contents size measured later
    // comes from the page and not from a default window size.
    resize(0, 0);
}

void RezovoWebViewDialog::initialLayoutCompleted()
{
    // Later documents in the same dialog lay out too; only the first layout after setStyle sets
    // the geometry.
    if (!m_stylePending)
        return;
    if (m_pendingClose) {
        // Closes from the event loop, after the page has finished emitting its layout signal.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    applyStyle();
}

void RezovoWebViewDialog::javaScriptRezovoObjectCreated(QObject* object)
{
    // The script object is known here only as a QObject, so the signal is looked up by its
    // signature. An object without it is left unconnected, where the string-based connect would
    // fail with a warning.
    if (object && object->metaObject()->indexOfSignal("closeWindowRequested(int)") >= 0)
        connect(object, SIGNAL(closeWindowRequested(int)), this, SLOT(closeWindowRequested(int)));
}

void RezovoWebViewDialog::closeWindowRequested(int result)
{
    // A script can ask to close while the page is still loading. The wish is then kept for
    // initialLayoutCompleted; afterwards the page's number becomes the result of exec().
    if (m_stylePending)
        m_pendingClose = true;
    else
        done(result);
}

void RezovoWebViewDialog::applyStyle()
{
    // Cleared first, so that from here on a close request ends the dialog at once.
    m_stylePending = false;
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    StyleMetrics metrics;
    // Without any screen, an assumed area of 1024 by 768 keeps the size calculation going.
    metrics.available = where ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    const QFontMetrics fontMetrics(font());
    metrics.averageCharWidth = fontMetrics.averageCharWidth();
    metrics.lineHeight = fontMetrics.lineSpacing();
    // Meaningful only once the page has been laid out, which is why the style waits for that
    // signal.
    metrics.contentsSize = m_view->page()->mainFrame()->contentsSize();
    const StyledDialogGeometry styled = styledDialogGeometry(m_style, metrics);
    if (styled.hasOpacity)
        setWindowOpacity(styled.opacity);
    m_debug = styled.debug;

    QRect rect(0, 0, styled.width, styled.height);
    bool placed = false;
    // The object name is part of the storage key, so a nameless dialog keeps no geometry: the name
    // About gives Environment/WebViewDialogs/About/Geometry. The name must be set before the first
    // layout.
    if ((styled.sizeSaved || styled.positionSaved) && !objectName().isEmpty() && !m_geometryClass) {
        const QString internal = QStringLiteral("(Internal)");
        m_geometryClass = new PropertyClass(
            QStringLiteral("Environment/WebViewDialogs/") + objectName() + QStringLiteral("/Geometry"),
            PropertyClass::String, internal, internal, internal, internal, QString(), 0);
        m_geometryValue = new EnvironmentPropertyValue(m_geometryClass, 1);
        const QRect saved = rectFromPropertyValue(m_geometryValue);
        if (!saved.isNull()) {
            // Takes over only what the style saves. With a styled size of 400 by 300 and a saved
            // 600 by 500 at (50, 40), saving the size alone gives 600 by 500, placed by alignment;
            // saving the position alone gives 400 by 300 at (50, 40).
            QRect candidate = rect;
            if (styled.sizeSaved)
                candidate.setSize(saved.size());
            if (styled.positionSaved)
                candidate.moveTopLeft(saved.topLeft());
            // A position on a screen that is gone would put the dialog out of reach. The candidate
            // is then dropped whole, and styled size and alignment apply. Any overlap with the
            // desktop is enough.
            if (candidate.intersects(desktopRect())) {
                rect = candidate;
                placed = styled.positionSaved;
            }
        }
    }
    // Runs after the saved size was taken over, so the alignment uses the final width and height.
    if (!placed)
        rect.moveTopLeft(alignedPosition(styled.alignment, metrics.available, rect.width(), rect.height()));
    move(rect.topLeft());
    if (styled.resizable)
        resize(rect.size());
    else
        setFixedSize(rect.size());
}

void RezovoWebViewDialog::keyPressEvent(QKeyEvent* event)
{
    // m_debug comes from the style in applyStyle, so the key has no effect before the first
    // layout.
    if (!m_debug || !isDebugKey(event)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The inspector is built once; after that the key only shows or hides it.
    if (m_inspector) {
        m_inspector->setVisible(!m_inspector->isVisible());
        return;
    }
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // The splitter takes the view's place in the layout, and adding the view to it makes the
    // splitter its parent.
    layout()->removeWidget(m_view);
    layout()->addWidget(splitter);
    splitter->addWidget(m_view);
    // The constructor of the page turns this off, and QWebInspector needs it on to inspect the
    // page.
    m_view->page()->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    m_inspector = new QWebInspector(splitter);
    m_inspector->setPage(m_view->page());
    m_inspector->show();
    splitter->addWidget(m_inspector);
    setSizeGripEnabled(true);
    // A dialog that is not resizable has equal minimum and maximum sizes. The maximum is raised to
    // the screen's area, since otherwise the 240 extra pixels for the inspector would be cut off
    // again.
    setMinimumSize(size());
    if (QScreen* where = screen())
        setMaximumSize(where->availableGeometry().size());
    resize(width(), height() + 240);
}

void RezovoWebViewDialog::closeEvent(QCloseEvent* event)
{
    // Stores the whole rectangle even if the style saves only size or position; applyStyle picks
    // the part it needs when reading.
    if (m_geometryValue)
        rectToString(m_geometryValue, geometry());
    QDialog::closeEvent(event);
}

RezovoWebViewDialogFactory* RezovoWebViewDialogFactory::instance()
{
    // Created on first use and not deleted here, so no order of destruction at exit has to be
    // kept.
    static RezovoWebViewDialogFactory* factory = new RezovoWebViewDialogFactory;
    return factory;
}

void RezovoWebViewDialogFactory::registerDialog(const QString& name, const QUrl& url, const Style& style,
                                                QObject* action)
{
    if (name.isEmpty() || url.isEmpty())
        return;
    // A second registration under the same name replaces the first.
    m_entries.insert(name, Entry{url, style, action});
    // One action may serve several names. The unique connection makes openDialog run once per
    // activation, and that one run opens every matching entry.
    if (action)
        connect(action, SIGNAL(activated()), this, SLOT(openDialog()), Qt::UniqueConnection);
}

void RezovoWebViewDialogFactory::openDialog()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* action = qobject_cast<RezovoAction*>(sender());
    if (!action)
        return;
    // A dialog run may register others: work on a copy.
    const QMap<QString, Entry> entries = m_entries;
    // Each open() blocks until its dialog ends, so several dialogs of one action appear one after
    // another, in the order of their names.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        if (it.value().action == action)
            open(it.key(), it.value());
}

int RezovoWebViewDialogFactory::openByName(const QString& name)
{
    const auto it = m_entries.constFind(name);
    // Here -1 stands for an unknown name; for a known one the dialog's own result comes back.
    if (it == m_entries.constEnd())
        return -1;
    return open(name, it.value());
}

int RezovoWebViewDialogFactory::open(const QString& name, const Entry& entry)
{
    const bool frameless = entry.style.value(QStringLiteral("frame")).text == QLatin1String("none");
    const Qt::WindowFlags flags = frameless
                                      ? Qt::Dialog | Qt::FramelessWindowHint
                                      : Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    auto* dialog = new RezovoWebViewDialog(entry.url, mainWindowWidget(), flags);
    // The name has to be there before exec(), because applyStyle builds the geometry key from it.
    dialog->setObjectName(name);
    dialog->setStyle(entry.style);
    const int result = dialog->exec();
    // Deferred, so that the dialog is not destroyed while its own events may still be under way.
    dialog->deleteLater();
    return result;
}

// The base class is built before m_style, so caption and icon are read from the parameter.
RezovoWebViewDockWindow::RezovoWebViewDockWindow(const Style& style, const QString& windowName, QWidget* parent,
                                                 const char* name, unsigned flags)
    : RezovoDockWindow(style.value(QStringLiteral("caption")).text,
                       style.contains(QStringLiteral("icon")) ? iconFromFile(style.value(QStringLiteral("icon")).text)
                                                              : QIcon(),
                       windowName, parent, name, flags),
      m_style(style)
{
    build();
}

RezovoWebViewDockWindow::RezovoWebViewDockWindow(const QString& caption, const QString& styleText, const QIcon& icon,
                                                 const QString& windowName, QWidget* parent, const char* name,
                                                 unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags), m_style(parseStyle(styleText))
{
    build();
}

RezovoWebViewDockWindow::~RezovoWebViewDockWindow() = default;

void RezovoWebViewDockWindow::build()
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new RezovoWebView(this);
    layout->addWidget(m_view);
    connect(m_view, &QWebView::titleChanged, this, &RezovoWebViewDockWindow::pageTitleChanged);
    boxLayout()->addLayout(layout);
}

QString RezovoWebViewDockWindow::defaultDockSite(const QString& perspective)
{
    return styleDockSite(m_style, perspective);
}

void RezovoWebViewDockWindow::pageTitleChanged(const QString& title)
{
    // An empty title, as from a page without one, leaves the caption as it was.
    if (m_followPageTitle && !title.isEmpty())
        setWindowTitle(title);
}

void RezovoWebViewDockWindow::keyPressEvent(QKeyEvent* event)
{
    if (!m_debug || !isDebugKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_inspector) {
        m_inspector->setVisible(!m_inspector->isVisible());
        return;
    }
    // Unlike the dialog, the dock window keeps its size; the splitter divides the space there is
    // between page and inspector.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    boxLayout()->removeWidget(m_view);
    boxLayout()->addWidget(splitter);
    splitter->addWidget(m_view);
    m_view->page()->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    m_inspector = new QWebInspector(splitter);
    m_inspector->setPage(m_view->page());
    m_inspector->show();
    splitter->addWidget(m_inspector);
}

void GUIBuilder::createWebWindows()
{
    const QDomNodeList windows = document().elementsByTagName(QStringLiteral("window"));
    for (int i = 0; i < windows.count(); ++i) {
        const QDomElement element = windows.at(i).toElement();
        // The name identifies the window, so an element without one is skipped.
        if (!element.hasAttribute(QStringLiteral("name")))
            continue;
        const QString name = element.attribute(QStringLiteral("name"));
        const Style style = parseStyle(element.attribute(QStringLiteral("style")));
        // The window Help gets "$Help" as its widget name. The converted text exists only until
        // the end of this statement.
        auto* window =
            new RezovoWebViewDockWindow(style, name, mainWindowWidget(), ("$" + name).toUtf8().constData(), 0);
        // Macros are expanded first, because the folder check needs the final path.
        const QUrl url = webWindowUrl(expandMacros(systemMacroTable, element.attribute(QStringLiteral("url"))));
        // The window exists even if its address was refused; it then stays without a page.
        if (!url.isEmpty())
            window->view()->load(url);
    }
}

void GUIBuilder::createWebDialogs()
{
    const QDomNodeList dialogs = document().elementsByTagName(QStringLiteral("dialog"));
    for (int i = 0; i < dialogs.count(); ++i) {
        const QDomElement element = dialogs.at(i).toElement();
        if (!element.hasAttribute(QStringLiteral("name")))
            continue;
        const Style style = parseStyle(element.attribute(QStringLiteral("style")));
        const QString iconPath = style.value(QStringLiteral("icon")).text;
        const QIcon icon = iconPath.isEmpty() ? QIcon() : iconFromFile(iconPath);
        // The action is made for each named dialog, before its address is checked.
        auto* action = new RezovoAction(icon, mainWindowWidget(),
                                        element.attribute(QStringLiteral("open-action")).toUtf8().constData());
        const QUrl url = webWindowUrl(expandMacros(systemMacroTable, element.attribute(QStringLiteral("url"))));
        // Nothing is loaded here: the page loads when a dialog is created for an opening.
        RezovoWebViewDialogFactory::instance()->addDialog(element.attribute(QStringLiteral("name")), url, style,
                                                          action);
    }
}
