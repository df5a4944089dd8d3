#include "RezovoChooserDialog.h"

#include "Installations.h"

#include "base/BuildIdentity.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

QString lastSelectedKey(int choiceSlot, const QString& field)
{
    return QString::fromUtf8(ideOwner()) + QStringLiteral("/Quandrel Launcher/Last Selected/") +
           QString::number(choiceSlot) + QLatin1Char('/') + field;
}

RezovoChooserRadioButton::RezovoChooserRadioButton(InstallationRecord* record, QWidget* parent)
    : QRadioButton(parent), m_record(record)
{
    setObjectName(QStringLiteral("quandrel-chooser-radio-button"));
    setText(record->name + QLatin1Char(' ') + record->version.toString());
}

RezovoChooserDialog::RezovoChooserDialog(const RezovoInstallations& installations, int choiceSlot, QWidget* parent)
    : QDialog(parent, Qt::Dialog), m_choiceSlot(choiceSlot)
{
    setObjectName(QStringLiteral("quandrel-chooser-dialog"));
    setModal(true);
    setWindowTitle(QString::fromUtf8(ideName()) + QStringLiteral(" Launcher"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new QLabel(QStringLiteral("<p>There are multiple versions of Halvenstok installed, please "
                                                "select which version of you want to use.</p>"),
                                 this),
                      0);

    auto* group = new QGroupBox(QStringLiteral("Select Installation"), this);
    auto* column = new QVBoxLayout(group);
    layout->addWidget(group);

    const QSettings settings;
    const QString product = settings.value(lastSelectedKey(choiceSlot, QStringLiteral("Product"))).toString();
    const QString version = settings.value(lastSelectedKey(choiceSlot, QStringLiteral("Version"))).toString();
    RezovoChooserRadioButton* candidate = nullptr;
    for (InstallationRecord* record : installations.records()) {
        auto* button = new RezovoChooserRadioButton(record, group);
        column->addWidget(button);
        connect(button, SIGNAL(clicked()), this, SLOT(buttonClicked()));
        if (!candidate || (record->name == product && record->version.toString() == version))
            candidate = button;
    }
    if (candidate) {
        candidate->setChecked(true);
        m_selected = candidate->record();
    }

    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    layout->addLayout(buttons);
    buttons->addItem(new QSpacerItem(150, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, SIGNAL(clicked()), this, SLOT(onOk()));
    connect(cancel, SIGNAL(clicked()), this, SLOT(onCancel()));
}

void RezovoChooserDialog::onOk()
{
    if (m_selected) {
        QSettings settings;
        settings.setValue(lastSelectedKey(m_choiceSlot, QStringLiteral("Product")), m_selected->name);
        settings.setValue(lastSelectedKey(m_choiceSlot, QStringLiteral("Version")), m_selected->version.toString());
    }
    done(1);
}

void RezovoChooserDialog::onCancel()
{
    done(0);
}

void RezovoChooserDialog::buttonClicked()
{
    if (auto* button = qobject_cast<RezovoChooserRadioButton*>(sender()))
        m_selected = button->record();
}
