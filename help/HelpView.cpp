/*
 * Shows documentation files and generated pages in a web view, with a title header above and a
 * find bar below. Links followed in the page or the header are not opened here: they travel as
 * signals through HelpView to HelpBrowser, and the page changes when setUrl() or setHtml() is
 * called. The find bar holds just the search text and the case choice; its signals make HelpView
 * read them and search the page. The text size comes from the environment settings and scales the
 * view's base zoom.
 */
#include "HelpView.h"

#include "ContentsListView.h"
#include "HelpContentsWindow.h"
#include "HelpHeader.h"

#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3Action.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

HelpBrowser* g_helpBrowser = nullptr;

namespace {

Q3Action* viewRegistryAction(const char* name)
{
    Actions* actions = Actions::instance();
    return actions ? actions->findAction(QLatin1String(name)) : nullptr;
}

// Indexed by the text-size setting, in the same order as the factors in textSizeFactor().
const char* const textSizeActions[5] = {"BrowserSmallestTextSize", "BrowserSmallerTextSize", "BrowserMediumTextSize",
                                        "BrowserLargerTextSize", "BrowserLargestTextSize"};

} // namespace

HTMLView::HTMLView(QWidget* parent) : RezovoWebView(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Without delegation the page would load links itself and linkClicked would not be emitted.
    page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(this, qOverload<const QUrl&>(&QWebView::linkClicked), this, &HTMLView::urlLinkClicked);
}

HTMLView::~HTMLView() = default;

bool HTMLView::find(const QRegExp& pattern, bool backwards, bool wholeWord)
{
    (void)pattern;
    (void)backwards;
    (void)wholeWord;
    return false;
}

void HTMLView::urlLinkClicked(const QUrl& url)
{
    emit linkClicked(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

void HTMLView::mousePressEvent(QMouseEvent* event)
{
    const char* name = event->button() == Qt::XButton2   ? "Browser.Forward"
                       : event->button() == Qt::XButton1 ? "Browser.Back"
                                                         : nullptr;
    if (!name) {
        RezovoWebView::mousePressEvent(event);
        return;
    }
    // Accepted even when the action is missing or disabled, so the web view does not act on these
    // buttons itself.
    event->accept();
    Q3Action* action = viewRegistryAction(name);
    if (action && action->isEnabled())
        action->activate();
}

void HTMLView::mouseReleaseEvent(QMouseEvent* event)
{
    // The matching press was kept from the base class, so it must not see a release alone.
    if (event->button() == Qt::XButton1 || event->button() == Qt::XButton2) {
        event->accept();
        return;
    }
    RezovoWebView::mouseReleaseEvent(event);
}

void HTMLView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

HelpFindWidget::HelpFindWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    m_searchBox = new SearchBox(this, nullptr, 2);
    m_searchBox->lineEdit()->setPlaceholderText(QStringLiteral("Find in page"));
    m_searchBox->setFixedWidth(200);
    layout->addWidget(m_searchBox);
    m_matchCase = new QToolButton(this);
    m_matchCase->setText(QStringLiteral("Mat&ch Case"));
    m_matchCase->setCheckable(true);
    layout->addWidget(m_matchCase);
    layout->addStretch(1);
    auto* close = new QToolButton(this);
    close->setIcon(*deleteIcon());
    close->setAutoRaise(true);
    layout->addWidget(close);
    setFocusProxy(m_searchBox->lineEdit());
    // The find() signal carries no text; the receiver asks findText() and matchCase() for the
    // present state.
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &HelpFindWidget::find);
    connect(m_matchCase, &QToolButton::clicked, this, &HelpFindWidget::settingChanged);
    connect(close, &QToolButton::clicked, this, &HelpFindWidget::cancelFind);
    hide();
}

HelpFindWidget::~HelpFindWidget() = default;

QString HelpFindWidget::findText() const
{
    // isHidden() tells of the bar's own state, so the text still counts while just a parent is
    // hidden.
    return isHidden() ? QString() : m_searchBox->text();
}

bool HelpFindWidget::matchCase() const
{
    return m_matchCase->isChecked();
}

void HelpFindWidget::start()
{
    show();
    activateWindow();
    setFocus();
    m_searchBox->lineEdit()->selectAll();
    // Comes after show(), since findText() is null while the bar is hidden. Text left from the
    // last search is thus searched again at once.
    emit find();
}

void HelpFindWidget::cancelFind()
{
    // Hidden first, so that the find() below makes findString() read a null text and clear the
    // marks from the page.
    hide();
    if (parentWidget())
        parentWidget()->setFocus();
    emit find();
}

void HelpFindWidget::settingChanged()
{
    emit find();
}

void HelpFindWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelFind();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        if (event->modifiers() & Qt::ShiftModifier)
            emit findPrevious();
        else
            emit findNext();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

HelpView::HelpView(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setWindowIconText(QStringLiteral("Browser"));
    m_header = new HelpHeader(this, "help-header");
    m_view = new HTMLView(this);
    m_find = new HelpFindWidget(this);
    layout->addWidget(m_header);
    layout->addWidget(m_view);
    layout->addWidget(m_find);
    m_header->setFocusProxy(m_view);
    setFocusProxy(m_view);
    connect(m_view, qOverload<const QString&>(&HTMLView::linkClicked), this, &HelpView::linkClicked);
    connect(m_view, &HTMLView::contextMenuRequested, this, &HelpView::contextMenuRequested);
    connect(m_header, &HelpHeader::linkClicked, this, &HelpView::linkClicked);
    connect(m_header, &HelpHeader::linkHighlighted, this, &HelpView::highlighted);
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &HelpView::settingChanged);
    applyTextSize();
    connect(m_find, &HelpFindWidget::find, this, &HelpView::findString);
    connect(m_find, &HelpFindWidget::findNext, this, &HelpView::findNextString);
    connect(m_find, &HelpFindWidget::findPrevious, this, &HelpView::findPreviousString);
}

HelpView::~HelpView() = default;

bool HelpView::isInternalPage() const
{
    return m_view->isInternalPage();
}

QString HelpView::title() const
{
    return m_header->title();
}

double HelpView::textSizeFactor(int index)
{
    static const double factors[5] = {0.5, 0.75, 1.0, 1.5, 2.0};
    return index >= 0 && index < 5 ? factors[index] : 1.0;
}

void HelpView::applyTextSize()
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value = settings ? settings->environmentBrowserTextSize : nullptr;
    // Without a setting the index is -1, which gives factor 1.0 and leaves the size actions
    // untouched. The zoom is worked out from the base factor, not from the present zoom, so
    // changes do not pile up: with a base of 1.25, index 3 gives 1.25 * 1.5 = 1.875.
    const int index = value ? value->intValue() : -1;
    m_view->setZoomFactor(m_view->baseZoomFactor() * textSizeFactor(index));
    // The five sizes are one exclusive group: the setting's is on, the others off.
    if (index >= 0 && index < 5)
        for (int size = 0; size < 5; ++size)
            if (Q3Action* action = viewRegistryAction(textSizeActions[size]))
                action->setOn(size == index);
}

void HelpView::setHelpTextSize(int index)
{
    // Changes the zoom alone: neither the setting nor the size actions follow, and the next
    // applyTextSize() replaces it.
    m_view->setZoomFactor(m_view->baseZoomFactor() * textSizeFactor(index));
}

void HelpView::settingChanged(const QString& name)
{
    if (name == QLatin1String("Environment/Browser/Text Size"))
        applyTextSize();
}

void HelpView::setUrl(const QString& path, const QString& title)
{
    m_urlText = path;
    // For "/doc/a.html#x" the hash is at 11: the contents are asked for the whole text, then for
    // "/doc/a.html", and the view loads that file with the fragment "x".
    const int hash = path.indexOf(QLatin1Char('#'));
    ContentsListViewItem* item = nullptr;
    if (g_helpContentsWindow) {
        item = g_helpContentsWindow->findContentsItem(path);
        // An anchor of a page the contents know shows the page's breadcrumb.
        if (!item && hash >= 0)
            item = g_helpContentsWindow->findContentsItem(path.left(hash));
    }
    // fromLocalFile() takes a # as part of the file name, so the anchor is split off and set as
    // the fragment.
    QUrl url = QUrl::fromLocalFile(hash < 0 ? path : path.left(hash));
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    m_view->load(url);
    // The view still holds the previous page's title while the new one loads:
    // without a given title the contents' own title of the page stands in.
    const QString shown = !title.isEmpty() ? title : item ? item->text(0) : QString();
    // A page unknown to the contents shows no header, even with a title given. A found item also
    // implies that g_helpContentsWindow is set.
    if (item && !shown.isEmpty()) {
        m_header->setTitle(shown);
        m_header->setPath(g_helpContentsWindow->contentsPath(item));
        m_header->show();
    } else {
        m_header->hide();
    }
}

void HelpView::setHtml(const QString& html, const QString& title, const QString& urlText)
{
    // urlText() names documentation files only, so a generated page leaves it empty.
    m_urlText.clear();
    m_view->setGeneratedHtml(html, QUrl(urlText));
    // Read after the HTML is handed over, so that the view's title can be that of the new page.
    const QString shown = title.isEmpty() ? m_view->title() : title;
    if (shown.isEmpty()) {
        m_header->hide();
        return;
    }
    m_header->setTitle(shown);
    ContentsListViewItem* item =
        !urlText.isEmpty() && g_helpContentsWindow ? g_helpContentsWindow->findContentsItem(urlText) : nullptr;
    // Unlike in setUrl(), a title is enough for the header; a page outside the contents gets an
    // empty path.
    m_header->setPath(item ? g_helpContentsWindow->contentsPath(item) : QStringList());
    m_header->show();
}

void HelpView::find()
{
    m_find->start();
}

QWebPage::FindFlags HelpView::caseFlag() const
{
    return m_find->matchCase() ? QWebPage::FindCaseSensitively : QWebPage::FindFlags();
}

void HelpView::findString()
{
    const QString text = m_find->findText();
    // Empty searches clear the previous result: with the highlight flag the marks, without it the
    // selection. New text needs two passes as well, one to mark its occurrences and one to select
    // a match and scroll to it.
    m_view->findText(QString(), QWebPage::HighlightAllOccurrences);
    m_view->findText(QString(), QWebPage::FindWrapsAroundDocument);
    if (text.isEmpty())
        return;
    m_view->findText(text, QWebPage::HighlightAllOccurrences | caseFlag());
    m_view->findText(text, QWebPage::FindWrapsAroundDocument | caseFlag());
}

void HelpView::findNextString()
{
    // The marks set by findString() stay; this moves the selection alone, starting over at the top
    // after the last match.
    m_view->findText(m_find->findText(), QWebPage::FindWrapsAroundDocument | caseFlag());
}

void HelpView::findPreviousString()
{
    m_view->findText(m_find->findText(), QWebPage::FindWrapsAroundDocument | QWebPage::FindBackward | caseFlag());
}

HelpBrowser::HelpBrowser(QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(QStringLiteral("Browser"), QIcon(*webBrowserIcon()), QStringLiteral("HelpBrowser"), parent, name,
                       flags)
{
    m_view = new HelpView(this);
    connect(m_view, &HelpView::message, this, &HelpBrowser::message);
    connect(m_view, &HelpView::linkClicked, this, &HelpBrowser::linkClicked);
    connect(m_view, &HelpView::highlighted, this, &HelpBrowser::highlighted);
    connect(m_view, &HelpView::contextMenuRequested, this, &HelpBrowser::contextMenuRequested);
    setWindowIconText(QStringLiteral("Browser"));
    if (currentGUIBuilder)
        currentGUIBuilder->populate(dockToolbar(), QStringLiteral("BrowserStrip"));
    boxLayout()->addWidget(m_view);
    // Focus passes from here through HelpView's own proxy to the web view.
    setFocusProxy(m_view);
}

HelpBrowser::~HelpBrowser()
{
    // Clears the global only if it is this browser, so that another one stays published.
    if (g_helpBrowser == this)
        g_helpBrowser = nullptr;
}

QString HelpBrowser::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockEditLeft");
}
