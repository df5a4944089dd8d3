/*
 * Collects the text, scope, folder, file types and options of a search over several files and
 * hands them to the find window. The scope choice opens or closes the options panel, whose title
 * names the options while it is concealed. Options are kept in the settings, whereas scope and
 * folder are read from the widgets when request() builds the parameters. Accepting the dialog
 * closes it and then starts the search.
 */
#include "FindFilesDialog.h"

#include "FindComboBox.h"
#include "FindWindow.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"

#include "project/environment/EnvironmentPropertyValue.h"

#include "qtx/TextHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the four options this dialog offers and drops the other flag bits, so they affect neither
// the title nor the request.
int settingsFlags()
{
    return findInFilesParameters().flags & (FindRegExp | FindMatchCase | FindWholeWord | FindDependencies);
}

// A null name leaves the object name unset.
QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    if (name)
        result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

FindFilesDialog::FindFilesDialog(QWidget* parent)
    : RezovoDialog(parent, "find-in-files-dialog", true, "find-in-files-dialog")
{
    EnvironmentSettings* settings = environmentSettings();
    setWindowTitle(QStringLiteral("Find in Files"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    QLabel* findLabel = label(QStringLiteral("Fi&nd what:"), "find-in-files-dialog-find-label", mainFrame());
    layout->addWidget(findLabel);
    m_findEntry = new FindComboBox(settings->findInFilesFindHistory, settings->findInFilesUseRegExp, mainFrame(), false,
                                   "find-in-files-dialog-find-string:flat");
    m_findEntry->setFixedWidth(360);
    findLabel->setBuddy(m_findEntry);
    // The Find button does not exist yet at this point; findTextChanged copes with that by testing
    // for it.
    connect(m_findEntry, &FindComboBox::textChanged, this, &FindFilesDialog::findTextChanged);
    layout->addWidget(m_findEntry);
    layout->addSpacing(5);
    QLabel* lookInLabel = label(QStringLiteral("&Search In:"), "find-in-files-dialog-find-label", mainFrame());
    layout->addWidget(lookInLabel);
    m_lookIn = new RezovoComboBoxQt4(mainFrame(), "find-in-files-dialog-find-context:flat");
    // The scope texts of the find window, in its order; the context setting
    // defines no choices of its own.
    m_lookIn->addItems({QStringLiteral("Current Document"), QStringLiteral("All Open Documents"),
                        QStringLiteral("Current Project"), QStringLiteral("Entire Solution"),
                        QStringLiteral("Single Folder Only"), QStringLiteral("Folder And Sub-folders"),
                        QStringLiteral("All Orvelle")});
    // The item index serves directly as the scope number, both here and in request(), so
    // reordering the texts would change what is searched.
    m_lookIn->setCurrentIndex(FindWindow::EntireSolution);
    lookInLabel->setBuddy(m_lookIn);
    // activated fires on a choice by the user, not on setCurrentIndex, which is why the
    // constructor calls contextChanged itself further down.
    connect(m_lookIn, QOverload<int>::of(&QComboBox::activated), this, &FindFilesDialog::contextChanged);
    layout->addWidget(m_lookIn);
    layout->addSpacing(10);

    DisclosurePanel* panel = disclosurePanel();
    layout->addWidget(panel);
    panel->contentLayout()->setSpacing(0);
    panel->contentLayout()->setContentsMargins(2, 2, 2, 2);
    panel->header()->setArrowAlwaysVisible(true);
    panel->header()->setHeaderIndent(0);
    QWidget* content = panel->content();
    QVBoxLayout* body = panel->contentLayout();
    body->addSpacing(10);
    QLabel* folderLabel = label(QStringLiteral("In f&older:"), "find-in-files-dialog-folder-label", content);
    body->addWidget(folderLabel);
    m_folder = new FileSelectorComboBox(FileSelectorComboBox::Directory, content, "find-in-files-dialog-folder:flat");
    // The hint names the folder that request() falls back on when the field is left empty, so the
    // two must stay the same.
    if (RezovoLineEdit* edit = m_folder->lineEdit()) {
        edit->setDescription(QStringLiteral("$(SolutionDir)"));
        edit->setHintShownWithFocus(true);
    }
    folderLabel->setBuddy(m_folder);
    body->addWidget(m_folder);
    body->addSpacing(5);
    body->addWidget(label(QStringLiteral("Look in files matching:"), "find-in-files-dialog-files-label", content));
    m_fileTypes = new PropertyHistoryComboBox(settings->findInFilesFileType, content, false,
                                              "find-in-files-dialog-file-types:flat");
    body->addWidget(m_fileTypes);
    body->addSpacing(10);
    body->addWidget(label(QStringLiteral("Using options:"), nullptr, content));
    // The four boxes are bound to settings and not kept as members; their state comes back through
    // settingsFlags().
    body->addWidget(new PropertyCheckBox(settings->findInFilesMatchCase, QStringLiteral("Match &case"), content));
    body->addWidget(
        new PropertyCheckBox(settings->findInFilesMatchWholeWord, QStringLiteral("Match &whole word only"), content));
    body->addWidget(
        new PropertyCheckBox(settings->findInFilesUseRegExp, QStringLiteral("Regular &expression"), content));
    body->addWidget(
        new PropertyCheckBox(settings->findInFilesSearchDependencies, QStringLiteral("Search &dependencies"), content));
    // Keeps the title right when an option changes, from here or from elsewhere. Null settings are
    // skipped.
    for (EnvironmentPropertyValue* value : {settings->findInFilesMatchCase, settings->findInFilesMatchWholeWord,
                                            settings->findInFilesUseRegExp, settings->findInFilesSearchDependencies})
        if (value)
            connect(value, &EnvironmentPropertyValue::changed, this, &FindFilesDialog::updateTitle);

    addButtons(1 | DefaultButton | AcceptButton);
    // Button 1 is the accept button, relabelled. It starts disabled because there is no text yet,
    // and findTextChanged enables it.
    if (QPushButton* find = button(1)) {
        find->setText(QStringLiteral("&Find"));
        find->setEnabled(false);
    }
    // Puts the panel in the state that fits the preset scope. The title follows afterwards, as its
    // wording depends on whether the panel is concealed.
    contextChanged();
    updateTitle();
    m_findEntry->setFocus();
}

FindFilesDialog::~FindFilesDialog() = default;

void FindFilesDialog::setFindText(const QString& text)
{
    selectComboBoxText(m_findEntry->historyCombo(), text);
}

// Selecting the text lets the user type over the previous search at once.
void FindFilesDialog::focusFindText()
{
    m_findEntry->activateWindow();
    m_findEntry->setFocus();
    if (QLineEdit* edit = m_findEntry->historyCombo()->lineEdit())
        edit->selectAll();
}

// The folder field sits inside the options panel, so the two folder scopes open it. Another scope
// closes it again, even if the user had opened it by hand.
void FindFilesDialog::contextChanged()
{
    const int scope = m_lookIn->currentIndex();
    if (scope == FindWindow::SingleFolder || scope == FindWindow::FolderAndSubFolders)
        disclosurePanel()->reveal();
    else
        disclosurePanel()->conceal();
}

// With the panel open the boxes show the options themselves, so the title stays short. The request
// here carries flags only, as input for findOptionsText.
void FindFilesDialog::updateTitle()
{
    QString text = QStringLiteral("Fin&d options:");
    if (disclosurePanel()->isConcealed()) {
        FindParameters request;
        request.flags = settingsFlags();
        text += QLatin1Char(' ') + findOptionsText(request);
    }
    disclosurePanel()->setText(text);
}

void FindFilesDialog::findTextChanged(const QString& text)
{
    if (QPushButton* find = button(1))
        find->setEnabled(!text.isEmpty());
}

// The title is rebuilt after the base class has switched the panel, since it reads the new state.
void FindFilesDialog::toggleExtension()
{
    RezovoDialog::toggleExtension();
    updateTitle();
}

// Reads the widgets at the time of the call and changes nothing, so it can be used without
// accepting the dialog.
FindParameters FindFilesDialog::request() const
{
    FindParameters request;
    request.flags = settingsFlags();
    request.scope = m_lookIn->currentIndex();
    request.searchText = m_findEntry->currentText();
    request.fileTypes = m_fileTypes->currentText();
    const QString folder = m_folder->lineEdit() ? m_folder->lineEdit()->text() : QString();
    // An empty folder field becomes "$(SolutionDir)", passed on as that text without being
    // expanded here; an entry such as "src" is passed on as typed. This happens for each scope,
    // not just the folder ones.
    request.folder = folder.isEmpty() ? QStringLiteral("$(SolutionDir)") : folder;
    return request;
}

// The dialog is accepted before the search begins, so it is not left waiting in front of the find
// window. The widgets can still be read at that point.
void FindFilesDialog::accept()
{
    RezovoDialog::accept();
    // An empty text still closes the dialog but starts no search.
    if (m_findEntry->currentText().isEmpty())
        return;
    const FindParameters parameters = request();
    // Without a find window the request is dropped and nothing is reported.
    if (FindWindow* window = FindWindow::instance())
        window->findInFiles(parameters);
}
