/*
 * Completes and browses for file-system paths. Each change the user makes to the entry runs a
 * folder search whose results fill a floating list; keys caught by the event filter, or a click,
 * copy a match back into the entry. Text set by the code goes in with the entry's signals blocked,
 * so it neither starts a search nor marks the selector as edited. The subclass overrides the
 * setter and getter, so the shown text can hold macros while callers, the browse dialog included,
 * read an expanded path.
 */
#include "FileSelectorComboBox.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "qtx/Path.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

// Splits the text into a folder and a name pattern, then lists that folder alone, without
// descending. For "/work/src/main.c" the folder is "/work/src" and the pattern "main*", so
// "main.h" is offered as well as "main.c". A bare name such as "main" has the path ".", which
// searches the current directory.
QList<MatchEntry> FileMatcher::match(const QString& text)
{
    QString folder;
    QString pattern;
    if (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\'))) {
        folder = text;
        pattern = QStringLiteral("*");
    } else {
        const QFileInfo info(text);
        folder = info.path();
        pattern = info.baseName() + QLatin1Char('*');
    }
    QList<MatchEntry> result;
    if (folder.isEmpty())
        return result;
    const QDir directory(folder);
    if (!directory.exists())
        return result;
    // The canonical path is absolute with symbolic links resolved, so a match can begin
    // differently from what was typed. It is empty when it cannot be resolved, and then nothing is
    // listed.
    QString prefix = directory.canonicalPath();
    if (prefix.isEmpty())
        return result;
    // The root folder already ends in a slash; adding another would give "//name".
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');

    const QDir::Filters filters =
        mode == directoriesOnly ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::AllEntries | QDir::NoDotAndDotDot;
    QStringList names;
    QDirIterator it(prefix, QDir::nameFiltersFromString(pattern), filters);
    // The limit applies before sorting: in a folder with more matches, the ones kept are the first
    // the iterator delivers, not the first by name.
    while (it.hasNext() && names.size() < maximumMatches) {
        it.next();
        names.append(it.fileName());
    }
    // Names differing only in case fall back to a case-sensitive comparison, which gives them a
    // fixed order: "Makefile" comes before "makefile".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    for (const QString& name : names) {
        MatchEntry entry;
        entry.text = prefix + name;
        result.append(entry);
    }
    return result;
}

FileSelectorComboBox::FileSelectorComboBox(int mode, QWidget* parent, const char* name, unsigned flags)
    : RezovoFrame(parent, name, flags), m_mode(mode)
{
    setFrameStyle(QFrame::NoFrame);

    m_searchBox = new SearchBox(this, name);
    m_entry = m_searchBox->lineEdit();
    // QLineEdit's default limit would cut long paths.
    m_entry->setMaxLength(INT_MAX);
    m_entry->setBadge(QStringLiteral("Browse"), RezovoLinearGradient(33), RezovoLinearGradient(50));
    m_entry->update();
    // The filter sees the entry's key presses before the entry does, which lets Tab, Escape and
    // Return work on the match list.
    m_entry->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchBox);

    // A window of its own, but a child of the selector: a modal dialog
    // holding the selector would block a list without a parent.
    m_matchList =
        new RezovoListBox(this, "file-selector-match-list",
                          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    m_matchList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_matchList->setLineWidth(1);
    // The list must not take the focus, or typing would stop reaching the entry as soon as the
    // matches appear.
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_matchList->hide();

    connect(m_entry, &QLineEdit::textChanged, this, [this] { textChanged(); });
    connect(m_matchList, qOverload<Q3ListBoxItem*>(&Q3ListBox::highlighted), this,
            &FileSelectorComboBox::itemHighlighted);
    connect(m_matchList, qOverload<Q3ListBoxItem*>(&Q3ListBox::clicked), this, &FileSelectorComboBox::itemClicked);
    connect(m_searchBox, &SearchBox::badgeClicked, this, &FileSelectorComboBox::browse);
    setFocusProxy(m_entry);

    // The mode can be passed straight on because Directory and directoriesOnly are both 1; the
    // other modes make the matcher list files too.
    m_matcher = new FileMatcher(mode);
}

// Deleting the list here also takes it out of the selector's children, so the base destructor does
// not delete it a second time.
FileSelectorComboBox::~FileSelectorComboBox()
{
    delete m_matcher;
    delete m_matchList;
}

// Every text the code itself puts in the entry goes through here. With signals blocked,
// textChanged() does not run, so showing a match does not rebuild the list it came from. The
// earlier blocking state is restored, not simply cleared, so that a caller's own block survives.
void FileSelectorComboBox::setEntryText(const QString& text)
{
    const bool blocked = m_entry->blockSignals(true);
    m_entry->setText(text);
    m_entry->blockSignals(blocked);
}

void FileSelectorComboBox::setFileName(const QString& text)
{
    setEntryText(text);
    m_matchList->hide();
}

QString FileSelectorComboBox::fileName()
{
    return m_entry->text();
}

// Runs for each change of the entry that is not blocked and rebuilds the match list from scratch.
// Empty text skips the search and closes the list.
void FileSelectorComboBox::textChanged()
{
    m_edited = true;
    const QString text = m_entry->text();
    const QList<MatchEntry> matches = text.isEmpty() ? QList<MatchEntry>() : m_matcher->match(text);
    // Blocked so that a highlight change during the refill cannot reach itemHighlighted() and
    // overwrite what the user is typing.
    const bool blocked = m_matchList->blockSignals(true);
    m_matchList->clear();
    for (const MatchEntry& entry : matches)
        m_matchList->insertItem(entry.text);
    m_matchList->blockSignals(blocked);
    // The list is a window of its own, so it must not pop up for a text change made while the
    // selector is hidden.
    if (matches.isEmpty() || !isVisible())
        m_matchList->hide();
    else
        showMatchList();
}

// Places the list under the selector at the same width, in global coordinates because it is a
// separate window. The height covers at most 12 rows: 30 matches with 18-pixel rows and a frame
// width of 1 give 12 * 18 + 2 = 218 pixels. Expects a filled list, as it measures row 0.
void FileSelectorComboBox::showMatchList()
{
    const int rows = std::min<int>(m_matchList->count(), 12);
    const int rowHeight = std::max(m_matchList->itemHeight(0), fontMetrics().height());
    const int frame = 2 * m_matchList->frameWidth();
    m_matchList->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), rows * rowHeight + frame)));
    m_matchList->show();
    m_matchList->raise();
}

void FileSelectorComboBox::matchActivated(int index)
{
    if (index < 0 || index >= static_cast<int>(m_matchList->count()))
        return;
    setEntryText(m_matchList->text(index));
    m_matchList->hide();
}

// Previews the highlighted match in the entry and leaves the list open, whereas itemClicked() also
// closes it.
void FileSelectorComboBox::itemHighlighted(Q3ListBoxItem* item)
{
    if (item)
        setEntryText(item->text());
}

void FileSelectorComboBox::itemClicked(Q3ListBoxItem* item)
{
    if (!item)
        return;
    setEntryText(item->text());
    m_matchList->hide();
}

// Moves the highlight by one row and wraps at both ends. The entry's text follows through the
// list's highlighted signal.
void FileSelectorComboBox::moveCurrentMatch(int step)
{
    const int count = static_cast<int>(m_matchList->count());
    if (count == 0)
        return;
    int current = m_matchList->currentItem();
    // Adding count keeps the left side of the remainder from going negative: with 5 rows, going
    // back from row 0 gives (0 - 1 + 5) % 5 = 4. With no current row, a forward step starts at the
    // first row and a backward step at the last.
    current = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    m_matchList->setCurrentItem(current);
    m_matchList->ensureCurrentVisible();
}

bool FileSelectorComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_entry || event->type() != QEvent::KeyPress)
        return RezovoFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool listShown = m_matchList->isVisible() && m_matchList->count() > 0;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // With no list on screen Tab is passed on, so it still moves the focus to the next widget.
        if (!listShown)
            return false;
        moveCurrentMatch(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        // The first Escape closes only the list and is consumed; with the list closed the key goes
        // on as usual, for instance to cancel a surrounding dialog.
        if (!m_matchList->isVisible())
            return false;
        m_matchList->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A highlighted match is taken before the signal goes out, so a receiver that calls
        // fileName() gets the chosen path. Return is consumed even without a list.
        if (listShown && m_matchList->currentItem() >= 0)
            setEntryText(m_matchList->currentText());
        m_matchList->hide();
        emit fileSelected();
        return true;
    default:
        return false;
    }
}

// Qt does not hide child windows together with their parent, so the list would stay on the screen
// without this.
void FileSelectorComboBox::hideEvent(QHideEvent* event)
{
    m_matchList->hide();
    RezovoFrame::hideEvent(event);
}

// Starts the dialog at the entry's current location and takes over its first selection. Both
// fileName() and setFileName() are virtual: in the subclass the dialog opens at the expanded path
// and the choice is shown in macro form. A cancel leaves the entry and the edited flag as they
// were.
void FileSelectorComboBox::browse()
{
    const QString current = fileName();
    QFileDialog dialog(this, QStringLiteral("Browse"));
    dialog.setObjectName(QStringLiteral("file-selector-browse-dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QFileInfo info(current);
    switch (m_mode) {
    case SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!current.isEmpty()) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
        break;
    case Directory:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (!current.isEmpty())
            dialog.setDirectory(current);
        break;
    default:
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!current.isEmpty()) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    setFileName(chosen.first());
    // Set by hand because setFileName() blocks the signal that would otherwise lead to
    // textChanged().
    m_edited = true;
}

// A null value, or one without a class, is treated as type 0. The value is only pointed to and not
// deleted here, so it has to outlive the selector's use of it.
FileSystemLocationSelectorComboBox::FileSystemLocationSelectorComboBox(PropertyValue* value, QWidget* parent)
    : FileSelectorComboBox(modeForType(value && value->propertyClass() ? value->propertyClass()->type() : 0), parent),
      m_value(value)
{
}

int FileSystemLocationSelectorComboBox::modeForType(unsigned type)
{
    switch (type) {
    case PropertyClass::DirPath:
        return Directory;
    case PropertyClass::OutputFileName:
        return SaveFile;
    default:
        return OpenFile;
    }
}

namespace {

// The value when it belongs to an element of the solution tree.
ProjectPropertyValue* locationProjectValue(PropertyValue* value)
{
    // A null value passes through the cast as null, so callers need just one check.
    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value);
    return projectValue && projectValue->element() ? projectValue : nullptr;
}

QStringList locationReplaceMacroNames()
{
    QStringList names;
    if (EnvironmentSettings* settings = environmentSettings()) {
        if (EnvironmentPropertyValue* setting =
                settings->setting(QStringLiteral("Environment/Project Explorer/Filename Replace Macros")))
            names = setting->valueOrDefault(false);
    }
    // Added last, so the macros named in the setting are tried before it.
    names.append(QStringLiteral("ProjectDir"));
    return names;
}

} // namespace

// Shows a path relative to the first listed macro whose directory contains it. With ProjectDir at
// "/work/app", "/work/app/src/main.c" leaves "src" as the relative part and becomes
// "$(ProjectDir)/src/main.c"; a file directly in "/work/app" has no relative part and becomes
// "$(ProjectDir)/main.c".
void FileSystemLocationSelectorComboBox::setFileName(const QString& text)
{
    ProjectPropertyValue* projectValue = locationProjectValue(m_value);
    // Text already holding a macro is kept as written, so a stored macro is not replaced by
    // another.
    if (!projectValue || text.contains(QLatin1String("$("))) {
        FileSelectorComboBox::setFileName(text);
        return;
    }
    const QString normalised = Path::normalised(text);

    // Filled from the general to the specific: a later insert replaces an earlier value of the
    // same name, so project macros win over global ones and global ones over system ones.
    MacroMap macros;
    if (systemMacroTable) {
        macros = systemMacroTable->systemMacros;
        for (auto it = systemMacroTable->globalMacros.cbegin(); it != systemMacroTable->globalMacros.cend(); ++it)
            macros.insert(it.key(), it.value());
    }
    if (g_projectSystem) {
        const MacroMap project = g_projectSystem->projectMacros(projectValue->element(), projectValue->configuration());
        for (auto it = project.cbegin(); it != project.cend(); ++it)
            macros.insert(it.key(), it.value());
    }

    const QFileInfo info(normalised);
    const QString fileDirectory = info.path();
    for (const QString& name : locationReplaceMacroNames()) {
        // A macro without a directory would expand to a path under "/".
        const QString macroDirectory = macros.value(name);
        QString relative;
        // A relative path starting with ".." leads out of the macro's directory, so the next name
        // is tried.
        if (macroDirectory.isEmpty() || !relativeDirPath(macroDirectory, fileDirectory, relative) ||
            relative.startsWith(QLatin1String("..")))
            continue;
        QString replaced = QStringLiteral("$(") + name + QStringLiteral(")/");
        if (!relative.isEmpty())
            replaced += relative + QLatin1Char('/');
        replaced += info.fileName();
        FileSelectorComboBox::setFileName(replaced);
        return;
    }
    FileSelectorComboBox::setFileName(normalised);
}

// The result can differ from the text on screen, which keeps its macros. Without a project system
// there is nothing to expand them with, and the text is returned as it stands.
QString FileSystemLocationSelectorComboBox::fileName()
{
    const QString text = FileSelectorComboBox::fileName();
    ProjectPropertyValue* projectValue = locationProjectValue(m_value);
    if (!projectValue || !g_projectSystem)
        return text;
    return g_projectSystem->expandMacros(projectValue->element(), text, projectValue->configuration());
}
