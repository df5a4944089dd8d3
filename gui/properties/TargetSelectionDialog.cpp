/*
 * Lets the user pick a target device from those reported by the probe library and applies the
 * choice to a project element. The constructor fetches device names and vendors as two separated
 * strings, turns them into lists of equal length and fills the selection widget. OK, a double
 * click and Return all lead to accept2, which closes the dialog and then applies the text given by
 * storeValue. Cancel applies nothing.
 */
#include "TargetSelectionDialog.h"

#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/TargetSelectionWidget.h"

#include "import/DeviceProperties.h"
#include "import/ProbeDevices.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

QWidget* targetDialogParent()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

// A closing separator would produce one empty piece too many, so a single empty piece at the end
// is removed: "A;B;" gives A and B, and an empty string gives an empty list. Empty pieces in the
// middle stay, because names and vendors are matched by position.
QStringList targetListPieces(const std::string& text)
{
    QStringList pieces = QString::fromLocal8Bit(text.data(), int(text.size())).split(QLatin1Char(';'));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

} // namespace

TargetSelectionDialog::TargetSelectionDialog(ProjectElement* element, const QString& configuration,
                                             const QString& requestedDevice)
    : PropertyEditor(nullptr, targetDialogParent(), "TargetSelectionDialog"), m_element(element),
      m_configuration(configuration)
{
    setCaption(QStringLiteral("Target Device"));
    setHeaderTitle(QString(), 46);
    headerTitleLabel()->setText(requestedDevice.isEmpty()
                                    ? QStringLiteral("Select Target Device")
                                    : QStringLiteral("Select Alternative Target For ") + requestedDevice);

    QFrame* frame = mainFrame();
    auto* box = qobject_cast<QVBoxLayout*>(frame->layout());
    // A widget accepts a new layout only once the old one is gone, so a layout of another kind is
    // deleted before the vertical one is created.
    if (!box) {
        delete frame->layout();
        box = new QVBoxLayout(frame);
    }
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(5);

    // The library answers with strings: nothing of a fixed size is allocated.
    const QString library = expandMacros(systemMacroTable, QString::fromUtf8(probeLibraryPath()));
    std::string names;
    std::string vendors;
    listProbeDevices(library.toLocal8Bit().constData(), names, vendors);
    QStringList nameList;
    QStringList vendorList;
    splitDeviceLists(names, vendors, nameList, vendorList);

    m_targetList = new TargetSelectionWidget(true, false, false, true, nameList, vendorList, frame);
    connect(m_targetList, &TargetSelectionWidget::doubleClicked, this, &TargetSelectionDialog::accept2);
    connect(m_targetList, &TargetSelectionWidget::returnPressed, this, &TargetSelectionDialog::accept2);
    m_targetList->updateMatches(QString());
    box->addWidget(m_targetList);

    auto* row = qobject_cast<QHBoxLayout*>(buttonFrame()->layout());
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(8);
    // The stretch takes up the free width and pushes both buttons to the right edge.
    row->addStretch(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    cancel->setObjectName(QStringLiteral("button2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TargetSelectionDialog::accept2);
    connect(cancel, &QPushButton::clicked, this, &TargetSelectionDialog::reject);
    m_targetList->setFocus();
}

TargetSelectionDialog::~TargetSelectionDialog() = default;

// The name list sets the length, so each name has a vendor at the same index. Names "A;B;C;" with
// vendors "X;" give X and two empty vendors; surplus vendors are dropped.
void TargetSelectionDialog::splitDeviceLists(const std::string& names, const std::string& vendors,
                                             QStringList& nameList, QStringList& vendorList)
{
    nameList = targetListPieces(names);
    vendorList = targetListPieces(vendors);
    while (vendorList.size() < nameList.size())
        vendorList.append(QString());
    while (vendorList.size() > nameList.size())
        vendorList.removeLast();
}

// With nothing selected, the text typed into the search field is used, so a device missing from
// the list can still be entered by name.
QString TargetSelectionDialog::storeValue()
{
    const QString selected = m_targetList->selectedText();
    return selected.isEmpty() ? m_targetList->searchText() : selected;
}

void TargetSelectionDialog::accept2()
{
    accept();
    ProjectElement* element = m_element;
    QString configuration = m_configuration;
    // A project value being edited takes precedence over the element and configuration given to
    // the constructor. The cast gives null for a null or other kind of value, and the
    // constructor's pair is then used.
    if (auto* projectValue = dynamic_cast<ProjectPropertyValue*>(m_value)) {
        element = projectValue->element();
        configuration = projectValue->configuration();
    }
    // Without an element or an open project system the dialog still closes as accepted, but no
    // device properties are written.
    if (element && g_projectSystem)
        applyDeviceProperties(element, configuration, storeValue());
}
