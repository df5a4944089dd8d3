/*
 * Builds a dialog of two path editors, a file map editor and a check box, filled from the
 * constructor's arguments, and reads them back through four getters. The widgets hold the state:
 * no edited value is stored in the class or sent anywhere, so the caller has to check how the
 * dialog closed before it uses the getters, and read them while the dialog still exists.
 */
#include "DebugSearchPathDialog.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/properties/PathMapEdit.h"
#include "gui/properties/QPathListEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

DebugSearchPathDialog::DebugSearchPathDialog(const QStringList& globalPaths, const QStringList& sessionPaths,
                                             const QStringList& fileMap, bool useMatchingRoots, QWidget* parent,
                                             const char* name)
    : RezovoDialog(parent, name, true, "Debug Search Dialog", QSize(630, 480))
{
    setCaption(QStringLiteral("Debug Search Paths"));
    setHeaderTitle(QStringLiteral("Debug Search Paths"));

    QFrame* frame = mainFrame();
    setBackgroundColor(frame, frame->palette().color(QPalette::Base));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    m_global = new QPathListEdit(frame);
    m_global->setLabel(QStringLiteral("&Global Search Path:"));
    m_global->setPaths(globalPaths);
    layout->addWidget(m_global);
    layout->addSpacing(20);
    m_session = new QPathListEdit(frame);
    m_session->setLabel(QStringLiteral("Project &Session Search Path:"));
    m_session->setPaths(sessionPaths);
    layout->addWidget(m_session);
    layout->addSpacing(20);
    auto* mapLabel = new QLabel(QStringLiteral("Project Session File &Map:"), frame);
    layout->addWidget(mapLabel);
    layout->addSpacing(1);
    m_map = new PathMapEdit(fileMap, frame, "FileMap");
    m_map->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_map->setLineWidth(1);
    layout->addWidget(m_map);
    // The label cannot be typed into itself; its buddy makes the Alt+M mnemonic move the focus to
    // the map.
    mapLabel->setBuddy(m_map);

    addButtons(DefaultButton | AcceptButton | 1, EscapeButton | RejectButton | 2, 0, 300);
    m_matchingRoots = new QCheckBox(QStringLiteral("Use matching root directories"), buttonFrame());
    m_matchingRoots->setChecked(useMatchingRoots);
    // Index 0 puts the box at the start of the row. If the frame's layout is not a QHBoxLayout the
    // cast gives null, and the box stays a child of the frame without a place in the layout.
    if (auto* row = qobject_cast<QHBoxLayout*>(buttonFrame()->layout()))
        row->insertWidget(0, m_matchingRoots);
    m_global->textEdit()->setFocus();
}

QStringList DebugSearchPathDialog::globalSearchPath() const
{
    return m_global->paths();
}

QStringList DebugSearchPathDialog::sessionSearchPath() const
{
    return m_session->paths();
}

QStringList DebugSearchPathDialog::fileMap() const
{
    return m_map->map();
}

bool DebugSearchPathDialog::useMatchingRootDirectories() const
{
    return m_matchingRoots->isChecked();
}
