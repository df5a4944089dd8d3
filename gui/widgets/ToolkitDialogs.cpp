#include "ToolkitDialogs.h"

#include "base/BuildIdentity.h"
#include "images/Pixmaps.h"
#include "objfile/LoadFile.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : RezovoDialog(parent, "about-dialog", true)
{
    setCaption(tr("About"));
    auto* box = new QVBoxLayout(mainFrame());
    box->setContentsMargins(20, 20, 20, 10);
    auto* product = new QLabel(QString::fromUtf8(productTitle()), mainFrame());
    product->setObjectName(QStringLiteral("about-product"));
    QFont font = product->font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.5);
    product->setFont(font);
    auto* version = new QLabel(
        tr("Version %1 (build %2, %3)")
            .arg(QString::fromUtf8(fullVersion()), QString::fromUtf8(buildNumber()), QString::fromUtf8(buildDate())),
        mainFrame());
    version->setObjectName(QStringLiteral("about-version"));
    auto* owner = new QLabel(QStringLiteral("%1 - %2").arg(QString::fromUtf8(ideOwner()), QString::fromUtf8(ideUrl())),
                             mainFrame());
    owner->setObjectName(QStringLiteral("about-owner"));
    box->addWidget(product);
    box->addWidget(version);
    box->addWidget(owner);
    addButtons(0x2101);
}

AboutDialog::~AboutDialog() = default;

namespace {

const struct {
    int code;
    const char* text;
} kCheckBoxButtons[] = {{1, "&Yes"},        {2, "Yes to &All"}, {4, "&OK"},           {8, "&Retry"},   {16, "&No"},
                        {32, "No to A&ll"}, {64, "&Ignore"},    {128, "I&gnore All"}, {256, "&Cancel"}};

const char* const kCheckBoxCodeProperty = "rezovo-check-code";

} // namespace

RezovoCheckMessageBox::RezovoCheckMessageBox(QWidget* parent, const QString& title, const QString& html,
                                             const QPixmap& pixmap, int buttonSet, int defaultCode)
    : RezovoDialog(parent, nullptr, true)
{
    setObjectName(QStringLiteral("rezovo-check-message-box"));
    setWindowTitle(title);
    setMinimumWidth(600);
    auto* row = new QHBoxLayout(mainFrame());
    row->setContentsMargins(16, 16, 16, 8);
    row->setSpacing(16);
    if (!pixmap.isNull()) {
        auto* picture = new QLabel(mainFrame());
        picture->setObjectName(QStringLiteral("rezovo-check-message-box-pixmap"));
        picture->setPixmap(pixmap);
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(mainFrame());
    text->setObjectName(QStringLiteral("rezovo-check-message-box-text"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(html);
    row->addWidget(text, 1);

    QFrame* frame = buttonFrame();
    auto* buttons = qobject_cast<QBoxLayout*>(frame->layout());
    buttons->addStretch(100);
    for (const auto& entry : kCheckBoxButtons) {
        if (!(buttonSet & entry.code))
            continue;
        auto* push = new QPushButton(QString::fromLatin1(entry.text), frame);
        push->setProperty(kCheckBoxCodeProperty, entry.code);
        push->setAutoDefault(false);
        if (entry.code == defaultCode) {
            push->setDefault(true);
            push->setFocus();
        }
        const int code = entry.code;
        connect(push, &QPushButton::clicked, this, [this, code] { done(code); });
        buttons->addWidget(push, 0);
    }
}

RezovoCheckMessageBox::~RezovoCheckMessageBox() = default;

QPushButton* RezovoCheckMessageBox::codeButton(int code) const
{
    for (QPushButton* push : findChildren<QPushButton*>()) {
        if (push->property(kCheckBoxCodeProperty).toInt() == code)
            return push;
    }
    return nullptr;
}

namespace {

// The byte of the section set at an address; -1 when no section holds it.
int verifyDiffByte(const LoadFileSections& sections, uint32_t address, LoadFileSectionInterface*& cached)
{
    if (!cached || address < cached->address() || uint64_t(address) >= cached->end())
        cached = sections.sectionContaining(address, 1);
    if (!cached)
        return -1;
    return cached->data(false)[address - cached->address()];
}

QString verifyDiffHex(int byte)
{
    return byte < 0 ? QStringLiteral("--") : QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

VerifyDiffDialog::VerifyDiffDialog(const QString& firstName, const LoadFileSections& first, const QString& secondName,
                                   const LoadFileSections& second, int addressDigits, QWidget* parent)
    : RezovoDialog(parent, "verify-diff-dialog", true, "Verify Differences", QSize(760, 480))
{
    setCaption(secondName);
    addressDigits = qBound(1, addressDigits, 16);
    const QString blank(addressDigits, QLatin1Char(' '));
    m_rows << QStringLiteral("  %1  %2  %3").arg(blank, firstName.left(47).leftJustified(47), secondName.left(47));
    int hidden = 0;
    LoadFileSectionInterface* firstCached = nullptr;
    LoadFileSectionInterface* secondCached = nullptr;
    for (const auto& section : first.programList()) {
        const uint64_t end = section->end();
        for (uint64_t row = section->address(); row < end; row += 16) {
            if (m_rows.size() > maximumRows) {
                ++hidden;
                continue;
            }
            QStringList expected;
            QStringList actual;
            bool differs = false;
            for (uint64_t address = row; address < row + 16 && address < end; ++address) {
                const int want = verifyDiffByte(first, uint32_t(address), firstCached);
                const int have = verifyDiffByte(second, uint32_t(address), secondCached);
                differs = differs || want != have;
                expected << verifyDiffHex(want);
                actual << verifyDiffHex(have);
            }
            if (differs)
                m_differences << int(m_rows.size());
            m_rows << QStringLiteral("%1 %2  %3  %4")
                          .arg(differs ? QLatin1Char('*') : QLatin1Char(' '))
                          .arg(qulonglong(row), addressDigits, 16, QLatin1Char('0'))
                          .arg(expected.join(QLatin1Char(' ')).leftJustified(47), actual.join(QLatin1Char(' ')));
        }
    }
    if (hidden)
        m_rows << tr("(%1 more rows)").arg(hidden);

    auto* box = new QVBoxLayout(mainFrame());
    box->setContentsMargins(8, 8, 8, 0);
    auto* summary = new QLabel(tr("%n differing row(s)", nullptr, int(m_differences.size())), mainFrame());
    summary->setObjectName(QStringLiteral("verify-diff-summary"));
    box->addWidget(summary);
    m_view = new QPlainTextEdit(mainFrame());
    m_view->setObjectName(QStringLiteral("verify-diff-view"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setPlainText(m_rows.join(QLatin1Char('\n')));
    box->addWidget(m_view, 1);

    addButtons(0x8015, 0x8016, 0x2101);
    QPushButton* previous = button(21);
    QPushButton* next = button(22);
    previous->setText(tr("&Previous Difference"));
    next->setText(tr("&Next Difference"));
    previous->setIcon(QIcon(*frameUpIcon16()));
    next->setIcon(QIcon(*frameDownIcon16()));
    previous->setEnabled(!m_differences.isEmpty());
    next->setEnabled(!m_differences.isEmpty());
    connect(previous, &QPushButton::clicked, this, &VerifyDiffDialog::previousDifference);
    connect(next, &QPushButton::clicked, this, &VerifyDiffDialog::nextDifference);
    if (!m_differences.isEmpty())
        showDifference(0);
}

VerifyDiffDialog::~VerifyDiffDialog() = default;

void VerifyDiffDialog::nextDifference()
{
    if (!m_differences.isEmpty())
        showDifference(qMin(m_current + 1, int(m_differences.size()) - 1));
}

void VerifyDiffDialog::previousDifference()
{
    if (!m_differences.isEmpty())
        showDifference(qMax(m_current - 1, 0));
}

void VerifyDiffDialog::showDifference(int index)
{
    m_current = index;
    QTextCursor cursor(m_view->document()->findBlockByNumber(m_differences.at(index)));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_view->setTextCursor(cursor);
    m_view->ensureCursorVisible();
}
