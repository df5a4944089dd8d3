/*
 * Fills the contents window's topic tree and word index from compiled contents files, and gathers
 * quick links along the way. Contents files are registered first; initialize() then empties tree
 * and index and loads the compiled counterpart of each registered file that has one. The filter
 * for conditional HTML is static and uses none of that state. The progress dialog shows itself on
 * construction, and its two slots then drive the bar.
 */
#include "HelpSystem.h"

#include "CompiledContents.h"
#include "ContentsListView.h"
#include "HelpContentsWindow.h"

#include "base/BuildIdentity.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QDomNode>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

HelpSystem* g_helpSystem = nullptr;

HelpSystem::HelpSystem(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("help-system"));
    // The window is parented to the widget, not to this object; a parent that is no widget makes
    // the cast null. g_helpContentsWindow is published here, but g_helpSystem is not.
    m_contentsWindow = new HelpContentsWindow(QStringLiteral("&Contents"), QIcon(*helpContentsWindowIcon()),
                                              QStringLiteral("HelpContentsWindow"), qobject_cast<QWidget*>(parent),
                                              "$ide_help_window", 0);
    g_helpContentsWindow = m_contentsWindow;
}

HelpSystem::~HelpSystem()
{
    if (g_helpSystem == this)
        g_helpSystem = nullptr;
}

QString HelpSystem::compiledContentsPath(const QString& contentsFile)
{
    // The leading :: picks the free function; without it the member would call itself endlessly.
    return ::compiledContentsPath(contentsFile);
}

void HelpSystem::addContentsFile(const QString& path)
{
    if (!m_contentsFiles.contains(path))
        m_contentsFiles.append(path);
}

void HelpSystem::loadCompiledContents(const QString& path, Q3ListViewItem* parent)
{
    loadCompiledContentsFile(path, m_contentsWindow->contentsTree(), m_contentsWindow->wordIndex(), parent,
                             &m_quickLinks);
}

void HelpSystem::readQuickLinks(const QDomNode& start)
{
    // Depth first over each of the siblings from start, without recursion.
    for (QDomNode sibling = start; !sibling.isNull(); sibling = sibling.nextSibling()) {
        QDomNode node = sibling;
        // Climbs by parent links instead of keeping a stack. For siblings A(B, C) and D the visits
        // run A, B, C; from C the climb ends at A, which stops this loop, and the outer loop moves
        // on to D.
        for (;;) {
            const QDomElement element = node.toElement();
            if (!element.isNull() && element.hasAttribute(QStringLiteral("quicklink")))
                m_quickLinks.append(qMakePair(element.attribute(QStringLiteral("quicklink")),
                                              element.attribute(QStringLiteral("url"))));
            if (node.hasChildNodes()) {
                node = node.firstChild();
                continue;
            }
            while (node != sibling && node.nextSibling().isNull())
                node = node.parentNode();
            if (node == sibling)
                break;
            node = node.nextSibling();
        }
    }
}

void HelpSystem::initialize()
{
    m_contentsWindow->contentsTree()->clear();
    m_contentsWindow->wordIndex()->clear();
    m_contentsWindow->forgetPackageHeadings();
    for (const QString& contents : m_contentsFiles) {
        const QString compiled = compiledContentsPath(contents);
        if (QFileInfo::exists(compiled))
            loadCompiledContents(compiled, nullptr);
    }
    m_contentsWindow->populatePackages();
}

void HelpSystem::showHelpOnKeyword(const QString& keyword)
{
    m_contentsWindow->showHelpOnKeyword(keyword);
}

void HelpSystem::preprocessConditionalHtml(QString& text)
{
    const QString product = QString::fromUtf8(ideName());
    const QString platform = QString::fromUtf8(platformName());
    const QString marker = QStringLiteral("#htmlif");
    const QString endMarker = QStringLiteral("#endhtmlif");
    // A dropped block is overwritten with as many spaces, so the text keeps its length. For a
    // product other than A, "#htmlif ide=(A)x#endhtmlif" has its bracket at 12 and its end marker
    // at 16, so 16 + 10 - 0 = 26 characters turn blank.
    int position = 0;
    for (;;) {
        const int at = text.indexOf(marker, position);
        if (at < 0)
            return;
        const int open = text.indexOf(QLatin1Char('('), at);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0) {
            position = at + 7;
            continue;
        }
        const QString head = text.mid(at, open - at);
        const QStringList values = text.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Stays false for an unrecognised head, which keeps the block. Values must match exactly,
        // since the list is split at commas without trimming.
        bool remove = false;
        if (head == QLatin1String("#htmlif ide=") || head == QLatin1String("#htmlif "))
            remove = !values.contains(product);
        else if (head == QLatin1String("#htmlif platform="))
            remove = !values.contains(platform);
        else if (head == QLatin1String("#htmlifnot ide=") || head == QLatin1String("#htmlifnot "))
            remove = values.contains(product);
        else if (head == QLatin1String("#htmlifnot platform="))
            remove = values.contains(platform);
        // A kept block keeps its markers too. The search resumes 7 characters on, just past
        // "#htmlif", so blocks inside it are judged as well.
        if (!remove) {
            position = at + 7;
            continue;
        }
        const int end = text.indexOf(endMarker, at);
        // Without an end marker the rest of the text is left as it is.
        if (end < 0)
            return;
        const int length = end + endMarker.size() - at;
        text.replace(at, length, QString(length, QLatin1Char(' ')));
        position = end;
    }
}

HelpProgressDialog::HelpProgressDialog(QWidget* parent, const QString& caption) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(5);
    auto* picture = new QLabel(this);
    picture->setPixmap(*helpBooksPictureIcon());
    picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->addWidget(picture);
    auto* group = new QGroupBox(QStringLiteral("Preparing Help System"), this);
    auto* column = new QVBoxLayout(group);
    column->addWidget(new QLabel(
        QStringLiteral("The help system needs to build a table of contents and\nindex. Please be patient."), group));
    column->addSpacing(20);
    column->addWidget(new QLabel(QStringLiteral("Progress:"), group));
    m_progress = new QProgressBar(group);
    column->addWidget(m_progress);
    layout->addWidget(group);
    setTotalSteps(0);
    show();
}

HelpProgressDialog::~HelpProgressDialog()
{
    hide();
}

void HelpProgressDialog::setTotalSteps(int steps)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so the upper end is at least 2.
    m_progress->setRange(0, std::max(steps, 2));
}

void HelpProgressDialog::setProgress(int progress)
{
    m_progress->setValue(progress);
    // Lets the box repaint during work that blocks the event loop. Other pending events run here
    // too, so slots can be entered in the middle of that work.
    QApplication::processEvents();
}
