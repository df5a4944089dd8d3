#include "RezovoDialog.h"

#include "DisclosureWidget.h"
#include "MessageBoxTitleLabel.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/RezovoFrame.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

const char* const kButtonCodeProperty = "rezovo-button-code";
const char* const kButtonWordProperty = "rezovo-button-word";

QRect dialogAvailableGeometry(QWidget* widget)
{
    QScreen* screen = nullptr;
    if (widget && widget->parentWidget())
        screen = widget->parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The rectangle moved (and if need be shrunk) into the desktop.
QRect dialogClipToDesktop(QRect rect, const QRect& desktop)
{
    rect.setWidth(qMin(rect.width(), desktop.width()));
    rect.setHeight(qMin(rect.height(), desktop.height()));
    if (rect.right() > desktop.right())
        rect.moveRight(desktop.right());
    if (rect.bottom() > desktop.bottom())
        rect.moveBottom(desktop.bottom());
    if (rect.left() < desktop.left())
        rect.moveLeft(desktop.left());
    if (rect.top() < desktop.top())
        rect.moveTop(desktop.top());
    return rect;
}

} // namespace

RezovoDialog::RezovoDialog(QWidget* parent, const char* name, bool modal, const char* geometryName, QSize defaultSize,
                           unsigned flags)
    : QDialog(parent)
{
    const QString objectName = QString::fromUtf8(name ? name : "");
    if (!objectName.isEmpty())
        setObjectName(objectName);
    setModal(modal);
    // After setModal, which would clear the word's modality.
    applyToolkitWindowFlags(this, flags);
    const QIcon icon = mainWindowIcon();
    if (!icon.isNull())
        setWindowIcon(icon);
    if (!objectName.isEmpty())
        setCaption(guiMessage(objectName.section(QLatin1Char(':'), 0, 0) + QStringLiteral(".caption")));

    if (geometryName && *geometryName) {
        const QString internal = QStringLiteral("(Internal)");
        m_geometryClass =
            new PropertyClass(QStringLiteral("Environment/%1/Geometry").arg(QString::fromUtf8(geometryName)),
                              PropertyClass::String, internal, internal, internal, internal, QString(), 0);
        m_geometryValue = new EnvironmentPropertyValue(m_geometryClass, 1);
    }
    restoreGeometry(defaultSize);
}

RezovoDialog::~RezovoDialog()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    delete m_geometryValue;
    delete m_geometryClass;
}

void RezovoDialog::restoreGeometry(QSize defaultSize)
{
    const QRect desktop = dialogAvailableGeometry(this);
    QRect stored;
    if (m_geometryValue)
        stored = rectFromPropertyValue(m_geometryValue);
    if (stored.isValid()) {
        setGeometry(dialogClipToDesktop(stored, desktop));
        return;
    }
    QSize size = defaultSize.isValid() ? defaultSize : this->size();
    QRect rect(QPoint(0, 0), size);
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    rect.moveCenter(host && host->isVisible() ? host->geometry().center() : desktop.center());
    rect = dialogClipToDesktop(rect, desktop);
    if (defaultSize.isValid())
        setGeometry(rect);
    else
        move(rect.topLeft());
}

void RezovoDialog::storeGeometry()
{
    if (!m_geometryValue)
        return;
    m_geometryValue->setPropertyValue(rectToString(geometry()));
}

QVBoxLayout* RezovoDialog::outerLayout()
{
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    if (!box) {
        box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    return box;
}

QFrame* RezovoDialog::headerFrame()
{
    if (!m_headerFrame) {
        m_headerFrame = new QFrame(this);
        m_headerFrame->setObjectName(QStringLiteral("rezovo-dialog-header-frame"));
        m_headerFrame->setBackgroundRole(QPalette::Base);
        m_headerFrame->setAutoFillBackground(true);
        outerLayout()->insertWidget(0, m_headerFrame, 0);
    }
    return m_headerFrame;
}

QFrame* RezovoDialog::mainFrame()
{
    if (!m_mainFrame) {
        m_mainFrame = new QFrame(this);
        m_mainFrame->setObjectName(QStringLiteral("rezovo-dialog-main-frame"));
        QVBoxLayout* box = outerLayout();
        // Below the header, above the button and footer frames.
        box->insertWidget(m_headerFrame ? box->indexOf(m_headerFrame) + 1 : 0, m_mainFrame, 10);
    }
    return m_mainFrame;
}

QFrame* RezovoDialog::buttonFrame(bool grip)
{
    if (!m_buttonFrame) {
        mainFrame();
        m_buttonFrame = new QFrame(this);
        m_buttonFrame->setObjectName(QStringLiteral("rezovo-dialog-button-frame"));
        m_buttonFrame->setFrameStyle(QFrame::NoFrame);
        QVBoxLayout* box = outerLayout();
        box->insertWidget(box->indexOf(m_mainFrame) + 1, m_buttonFrame, 0);
        m_buttonRow = new QHBoxLayout(m_buttonFrame);
        m_buttonRow->setContentsMargins(11, 11, 11, 11);
        m_buttonRow->setSpacing(8);
        if (grip) {
            auto* sizeGrip = new QSizeGrip(m_buttonFrame);
            m_buttonRow->addWidget(sizeGrip, 0, Qt::AlignBottom | Qt::AlignRight);
        }
    }
    return m_buttonFrame;
}

QFrame* RezovoDialog::footerFrame()
{
    if (!m_footerFrame) {
        m_footerFrame = new QFrame(this);
        m_footerFrame->setObjectName(QStringLiteral("rezovo-dialog-button-frame"));
        m_footerFrame->setFrameStyle(QFrame::NoFrame);
        outerLayout()->addWidget(m_footerFrame, 0);
        m_footerFrame->show();
    }
    return m_footerFrame;
}

QString RezovoDialog::buttonText(int code)
{
    static const char* const texts[] = {
        "",           "OK",          "Cancel",     "&Yes",      "&No",        "&Abort",   "&Retry",
        "&Ignore",    "Yes to &All", "N&o to All", "Save &All", "Save &None", "&Install", "&Overwrite",
        "As &Binary", "As &Text",    "Save &As",   "&Save",     "C&lose",     "&Back",    "&Forward",
        "< &Prev",    "&Next >",     "Go To",      "&Recover",  "&Discard"};
    if (code < 1 || code >= int(sizeof texts / sizeof texts[0]))
        return QString();
    return QString::fromLatin1(texts[code]);
}

void RezovoDialog::addButtons(int w1, int w2, int w3, int spacing)
{
    int words[3] = {w1, w2, w3};
    const bool gap = ((w1 & 0xff) == 0 && (w2 & 0xff) != 0) || ((w2 & 0xff) == 0 && (w3 & 0xff) != 0);
    if (gap)
        words[0] = words[1] = words[2] = 0;
    bool present[3] = {true, (words[1] & 0xff) != 0, false};
    present[2] = (words[2] & 0xff) > 27 || ((words[2] & 0xff) != 0 && present[1]);

    buttonFrame();
    // Row items go before a size grip, when there is one.
    int position =
        m_buttonRow->count() > 0 && qobject_cast<QSizeGrip*>(m_buttonRow->itemAt(m_buttonRow->count() - 1)->widget())
            ? m_buttonRow->count() - 1
            : m_buttonRow->count();
    if (spacing)
        m_buttonRow->insertSpacing(position++, spacing);
    m_buttonRow->insertStretch(position++, 100);

    for (int index = 0; index < 3; ++index) {
        if (!present[index])
            continue;
        const int word = words[index];
        int code = word & 0xff;
        if (code == 0 || code > 27)
            code = 1;
        auto* push = new QPushButton(buttonText(code), m_buttonFrame);
        push->setObjectName(QStringLiteral("button%1").arg(index + 1));
        push->setProperty(kButtonCodeProperty, code);
        push->setProperty(kButtonWordProperty, word);
        push->setAutoDefault(!(word & NoAutoDefault));
        if (word & DefaultButton) {
            push->setDefault(true);
            push->setFocus();
        }
        if (word & EscapeButton)
            m_escapeButton = push;
        if (word & AcceptButton)
            connect(push, &QPushButton::clicked, this, &RezovoDialog::accept);
        else if (word & RejectButton)
            connect(push, &QPushButton::clicked, this, &RezovoDialog::reject);
        else if (!(word & NoButtonClicked))
            connect(push, &QPushButton::clicked, this, &RezovoDialog::buttonClicked);
        m_buttonRow->insertWidget(position++, push, 0);
        m_buttons.append(push);
    }
}

QPushButton* RezovoDialog::button(int code) const
{
    for (QPushButton* push : m_buttons) {
        if (push->property(kButtonCodeProperty).toInt() == code)
            return push;
    }
    return nullptr;
}

void RezovoDialog::setHeaderTitle(const QString& title, int style)
{
    QFrame* header = headerFrame();
    const RezovoLinearGradient gradient(style);
    if (!m_titleLabel) {
        m_titleLabel = new MessageBoxTitleLabel(title, header);
        auto* row = qobject_cast<QBoxLayout*>(header->layout());
        if (!row) {
            row = new QHBoxLayout(header);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
        }
        row->addWidget(m_titleLabel, 100);
    } else {
        m_titleLabel->setText(title);
    }
    m_titleLabel->setGradient(gradient);
    m_titleLabel->setTextColor(gradient.textColor());
}

DisclosurePanel* RezovoDialog::disclosurePanel()
{
    if (!m_disclosurePanel) {
        QFrame* frame = mainFrame();
        m_disclosurePanel = new DisclosurePanel(0, QString(), frame);
        m_disclosurePanel->setBackgroundRole(frame->backgroundRole());
        m_disclosurePanel->setAutoFillBackground(frame->autoFillBackground());
        auto* box = qobject_cast<QBoxLayout*>(frame->layout());
        if (!box) {
            box = new QVBoxLayout(frame);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
        }
        box->addWidget(m_disclosurePanel);
        connect(m_disclosurePanel, &DisclosurePanel::revealed, this, &RezovoDialog::toggleExtension);
        connect(m_disclosurePanel, &DisclosurePanel::concealed, this, &RezovoDialog::toggleExtension);
    }
    return m_disclosurePanel;
}

void RezovoDialog::setDisclosureSizes(QSize revealed, QSize concealed)
{
    m_revealedSize = revealed;
    m_concealedSize = concealed;
}

void RezovoDialog::toggleExtension()
{
    if (!m_disclosurePanel)
        return;
    const QSize size = m_disclosurePanel->isConcealed() ? m_concealedSize : m_revealedSize;
    if (size.width() >= 0 && size.height() >= 0)
        setFixedSize(size);
}

void RezovoDialog::setCaption(const QString& text)
{
    QString title = productCaptionPrefix();
    if (!text.isEmpty())
        title += QStringLiteral(" - ") + text;
    setWindowTitle(title);
}

void RezovoDialog::buttonClicked()
{
    if (QObject* source = sender())
        done(source->property(kButtonCodeProperty).toInt());
}

void RezovoDialog::accept()
{
    storeGeometry();
    QDialog::accept();
}

void RezovoDialog::reject()
{
    if (m_shownGeometry.isValid() && geometry() != m_shownGeometry)
        storeGeometry();
    QDialog::reject();
}

void RezovoDialog::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    QDialog::setVisible(visible);
    // After the show: the platform may place the frame, not the dialog, where
    // it was asked, which moves the dialog without the user.
    if (showing)
        m_shownGeometry = geometry();
}

void RezovoDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_escapeButton && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_escapeButton->isEnabled() && m_escapeButton->isVisible()) {
        m_escapeButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
