#include "RezovoMessageBox.h"

#include "MessageBoxTitleLabel.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/RezovoFrame.h"

#include "base/Trace.h"
#include "images/Pixmaps.h"
#include "project/options/PropertyValue.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const unsigned kMessageBoxWindowFlags = 0x3100;

struct MessageBoxIconStyle {
    int fill;
    QPixmap* (*image)();
};

// Types 1 to 5; type 0 and any other have neither.
const MessageBoxIconStyle kMessageBoxIconStyles[] = {
    {46, informationShieldIcon}, {47, warningShieldIcon}, {48, errorShieldIcon},
    {46, questionShieldIcon},    {42, successShieldIcon},
};

// A Boolean answer into any setting; a non-Boolean class is warned about and
// written all the same.
void storeMessageBoxAnswer(PropertyValue* value, bool answer)
{
    const PropertyClass* propertyClass = value->propertyClass();
    const unsigned type = propertyClass ? propertyClass->type() : PropertyClass::String;
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration || type == PropertyClass::Integer ||
        type == PropertyClass::IntegerRange || type == PropertyClass::IntegerHex) {
        if (type != PropertyClass::Boolean && (messageMask & 2))
            trace("warning", 1, "PropertyValue::setValue(int): Setting a non-Boolean property");
        value->setValue(answer ? 1 : 0);
        return;
    }
    if (messageMask & 2)
        trace("warning", 1, "PropertyValue::setValue(int): Setting a non-Boolean property");
    value->setValue(QString::number(answer ? 1 : 0));
}

// The code a button word gives, as the button row makes it.
int messageBoxWordCode(int word)
{
    const int code = word & 0xff;
    return code == 0 || code > 27 ? 1 : code;
}

} // namespace

RezovoMessageBox::RezovoMessageBox(const QString& caption, const QString& heading, const QString& text, int iconType,
                                   int word1, int word2, int word3, PropertyValue* setting, int falseCode,
                                   QWidget* parent, const char* name, bool modal, unsigned flags)
    : RezovoDialog(parent, name, modal, nullptr, QSize(), flags | kMessageBoxWindowFlags), m_setting(setting),
      m_falseCode(falseCode)
{
    build(caption, heading, text, iconType, word1, word2, word3);
}

RezovoMessageBox::RezovoMessageBox(QWidget* parent, const char* name)
    : RezovoDialog(parent, name, true, nullptr, QSize(), kMessageBoxWindowFlags)
{
    build(QString(), QString(), QString(), NoIcon, 1, 0, 0);
}

RezovoMessageBox::~RezovoMessageBox() = default;

void RezovoMessageBox::build(const QString& caption, const QString& heading, const QString& text, int iconType,
                             int word1, int word2, int word3)
{
    m_linkSchemes = QStringList{QStringLiteral("http"), QStringLiteral("https")};
    setHeaderTitle(QString());
    m_heading = headerLabel();
    // A heading is a title, never markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->hide();

    QFrame* main = mainFrame();
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(20, 20, 20, 20);
    m_textLabel = new RezovoLabel(main);
    m_textLabel->setMinimumWidth(350);
    m_textLabel->setWordWrap(true);
    column->addWidget(m_textLabel, 100);

    buttonFrame(false);
    addButtons(word1, word2, word3);

    if (m_setting) {
        QFrame* lower = footerFrame();
        auto* row = new QHBoxLayout(lower);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        row->addSpacing(8);
        m_showNextTime = new QCheckBox(QStringLiteral("&Show this dialog next time"), lower);
        m_showNextTime->setChecked(true);
        row->addWidget(m_showNextTime);
        row->addStretch(100);
        lower->show();
    }

    connect(m_textLabel, &QLabel::linkActivated, this, &RezovoMessageBox::linkActivated);
    setCaption(caption);
    setText(text);
    setIconType(iconType);
    setHeading(heading);
}

void RezovoMessageBox::setText(const QString& text)
{
    m_textLabel->setText(text);
}

QString RezovoMessageBox::text() const
{
    return m_textLabel->text();
}

void RezovoMessageBox::setTextFormat(Qt::TextFormat format)
{
    m_textLabel->setTextFormat(format);
}

Qt::TextFormat RezovoMessageBox::textFormat() const
{
    return m_textLabel->textFormat();
}

void RezovoMessageBox::setHeading(const QString& heading)
{
    m_heading->setText(heading);
    m_heading->setVisible(!heading.isEmpty());
    headerFrame()->setVisible(!heading.isEmpty());
}

void RezovoMessageBox::setIconType(int type)
{
    if (type >= 1 && type <= 5) {
        const MessageBoxIconStyle& style = kMessageBoxIconStyles[type - 1];
        m_heading->setGradient(RezovoLinearGradient(style.fill));
        setIconPixmap(*style.image());
        return;
    }
    m_heading->setGradient(RezovoLinearGradient());
    setIconPixmap(QPixmap());
}

void RezovoMessageBox::setIconPixmap(const QPixmap& pixmap)
{
    m_heading->setTitlePixmap(pixmap);
    m_heading->setIndent((pixmap.isNull() ? 0 : pixmap.width()) + 20);
}

void RezovoMessageBox::addWidget(QWidget* widget, int stretch)
{
    if (auto* column = qobject_cast<QBoxLayout*>(mainFrame()->layout()))
        column->addWidget(widget, stretch);
}

QPushButton* RezovoMessageBox::escapeButton() const
{
    QPushButton* escape = nullptr;
    for (int index = 1; index <= 3; ++index) {
        auto* push = findChild<QPushButton*>(QStringLiteral("button%1").arg(index));
        if (push && (push->property("rezovo-button-word").toInt() & EscapeButton))
            escape = push;
    }
    return escape;
}

void RezovoMessageBox::buttonClicked()
{
    if (m_setting && m_showNextTime) {
        const bool shown = m_showNextTime->isChecked();
        storeMessageBoxAnswer(m_setting, m_falseCode != 0 ? shown : !shown);
    }
    int code = 0;
    if (auto* push = qobject_cast<QPushButton*>(sender()); push && push->parentWidget() == buttonFrame())
        code = push->property("rezovo-button-code").toInt();
    done(code);
}

void RezovoMessageBox::linkActivated(const QString& link)
{
    const QUrl url(link);
    if (!url.isValid() || !m_linkSchemes.contains(url.scheme(), Qt::CaseInsensitive)) {
        if (messageMask & 2)
            trace("warning", 1, "Message box: link not opened: %s", link.toLocal8Bit().constData());
        return;
    }
    if (MainWindowInterface* window = mainWindowInterface())
        window->externalBrowserShowURL(link);
}

void RezovoMessageBox::accept()
{
    RezovoDialog::accept();
}

void RezovoMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (QPushButton* escape = escapeButton()) {
            escape->animateClick(100);
            event->accept();
            return;
        }
    } else if (!(event->modifiers() & Qt::AltModifier)) {
        const int key = event->key() & ~int(Qt::KeyboardModifierMask);
        for (QPushButton* push : findChildren<QPushButton*>()) {
            const QKeySequence shortcut = push->shortcut();
            if (shortcut.isEmpty() || (shortcut[0] & ~int(Qt::KeyboardModifierMask)) != key)
                continue;
            push->animateClick(100);
            event->accept();
            return;
        }
    }
    RezovoDialog::keyPressEvent(event);
}

void RezovoMessageBox::closeEvent(QCloseEvent* event)
{
    RezovoDialog::closeEvent(event);
    if (result() == 0) {
        if (QPushButton* escape = escapeButton())
            setResult(escape->property("rezovo-button-code").toInt());
    }
}

void RezovoMessageBox::showEvent(QShowEvent* event)
{
    RezovoDialog::showEvent(event);
}

namespace {
MessageBoxTestHook& messageBoxTestHook()
{
    static MessageBoxTestHook hook;
    return hook;
}
} // namespace

void setMessageBoxTestHook(MessageBoxTestHook hook)
{
    messageBoxTestHook() = std::move(hook);
}

int showRezovoMessageBox(int iconType, QWidget* parent, const QString& caption, const QString& heading,
                         const QString& text, int word1, int word2, int word3, PropertyValue* setting)
{
    int trueCode = 0;
    int falseCode = 0;
    for (int word : {word1, word2, word3}) {
        if (!trueCode && (word & RezovoMessageBox::answerWhenTrue))
            trueCode = messageBoxWordCode(word);
        if (!falseCode && (word & RezovoMessageBox::answerWhenFalse))
            falseCode = messageBoxWordCode(word);
    }
    if (setting) {
        const bool on = setting->boolValue();
        if (trueCode && on)
            return trueCode;
        if (falseCode && !on)
            return falseCode;
    }

    if (const MessageBoxTestHook& hook = messageBoxTestHook()) {
        const int answer = hook(heading, text);
        if (answer >= 0)
            return answer;
    }
    MainWindowInterface* window = mainWindowInterface();
    const bool enableUpdates = window && !window->updatesEnabled();
    if (enableUpdates)
        window->setUpdatesEnabled(true);
    auto* box = new RezovoMessageBox(caption, heading, text, iconType, word1, word2, word3, setting, falseCode, parent,
                                     nullptr, true, 0x100);
    const int result = box->exec();
    delete box;
    if (enableUpdates && mainWindowInterface() == window)
        window->setUpdatesEnabled(false);
    return result;
}

QString escapeMessageText(const QString& plain)
{
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return escaped;
}
