/*
 * Shows target names in a list that is rebuilt from the stored names and titles at each change of
 * the search text. updateMatches filters, groups and sorts the names, picks a current row and fits
 * the list's height; the search box passes navigation keys and Return on to the list. Clicks and
 * Return come back from the list as rows, which nameOf turns into plain names before the signals
 * go out. The constructor adds no rows, so the list needs a first updateMatches call to be filled.
 */
#include "TargetSelectionWidget.h"

#include "ListBoxTitle.h"
#include "RezovoLineEdit.h"
#include "RezovoListBox.h"
#include "SearchBox.h"

#include <QFrame>
#include <QMap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Case matters only as a tie-break: "alpha" sorts before "Beta", while "Foo" and "foo" fall back
// to the case-sensitive order, "Foo" first. Differing names thus have a fixed order.
bool targetNameLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded ? folded < 0 : a < b;
}

} // namespace

TargetSelectionWidget::TargetSelectionWidget(bool framed, bool option2, bool option3, bool showSearch,
                                             const QStringList& names, const QStringList& groupTitles, QWidget* parent,
                                             const char* name, unsigned flags)
    : RezovoFrame(parent, name, flags), m_names(names), m_titles(groupTitles)
{
    Q_UNUSED(option2);
    Q_UNUSED(option3);
    if (!framed)
        setFrameStyle(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    const int margin = framed ? 1 : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    // Created before the search box, which needs it as companion view, but added to the layout
    // after it so that it sits below.
    m_listBox = new RezovoListBox(this);
    if (showSearch) {
        m_searchBox = new SearchBox(this, nullptr, 2);
        layout->addWidget(m_searchBox);
        auto* line = new QFrame(this);
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setFixedHeight(1);
        layout->addWidget(line);
        m_searchBox->setCompanionView(m_listBox, true);
        setFocusProxy(m_searchBox);
        connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &TargetSelectionWidget::updateMatches);
    }
    layout->addWidget(m_listBox);
    // The index is a row of the list, title rows included, not a position in the stored names.
    connect(m_listBox, qOverload<int>(&Q3ListBox::highlighted), this, &TargetSelectionWidget::highlighted);
    connect(m_listBox, qOverload<Q3ListBoxItem*>(&Q3ListBox::clicked), this, [this](Q3ListBoxItem* item) {
        // Empty for a title row or a click that hit no row, and then no signal is sent.
        const QString picked = nameOf(item);
        if (!picked.isEmpty())
            emit selected(picked);
    });
    connect(m_listBox, &Q3ListBox::doubleClicked, this, [this](Q3ListBoxItem* item) {
        const QString picked = nameOf(item);
        if (!picked.isEmpty())
            emit doubleClicked(picked);
    });
    connect(m_listBox, &Q3ListBox::returnPressed, this, [this](Q3ListBoxItem* item) {
        const QString picked = nameOf(item);
        if (picked.isEmpty())
            return;
        emit selected(picked);
        emit returnPressed(picked);
    });
}

TargetSelectionWidget::~TargetSelectionWidget() = default;

void TargetSelectionWidget::updateMatches(const QString& text)
{
    const QString wanted = text.toLower().simplified();
    QMap<QString, QStringList> groups;
    for (int i = 0; i < m_names.size(); ++i) {
        if (!m_names.at(i).toLower().contains(wanted))
            continue;
        // Names beyond the end of the titles go under the empty title: with names "a", "b" and the
        // single title "Libs", "b" is untitled.
        groups[i < m_titles.size() ? m_titles.at(i) : QString()] << m_names.at(i);
    }
    QStringList titles = groups.keys();
    // The map's keys come in case-sensitive order, so they are sorted again. The empty title sorts
    // first, which keeps untitled names from appearing under another group's title.
    std::sort(titles.begin(), titles.end(), targetNameLess);

    m_listBox->setUpdatesEnabled(false);
    m_listBox->clear();
    for (const QString& title : titles) {
        if (!title.isEmpty())
            new ListBoxTitle(m_listBox, title);
        QStringList names = groups.value(title);
        std::sort(names.begin(), names.end(), targetNameLess);
        for (const QString& entry : names)
            new Q3ListBoxText(m_listBox, QLatin1Char(' ') + entry);
    }
    // The first row holding the typed text; with none (or nothing typed) the
    // row after a leading title.
    const int count = m_listBox->count();
    int current = -1;
    for (int i = 0; !wanted.isEmpty() && i < count && current < 0; ++i) {
        if (m_listBox->text(i).contains(wanted, Qt::CaseInsensitive))
            current = i;
    }
    if (current < 0 && count)
        current = count > 1 && dynamic_cast<ListBoxTitle*>(m_listBox->item(0)) ? 1 : 0;
    if (current >= 0) {
        m_listBox->setCurrentItem(current);
        m_listBox->ensureCurrentVisible();
    }
    m_listBox->setUpdatesEnabled(true);
    // Needs the finished rows, since it reads their count and the first one's height.
    fitListHeight();
    if (m_searchBox)
        m_searchBox->setBadgeText(count ? QString() : QStringLiteral("No match"));
}

QString TargetSelectionWidget::selectedText() const
{
    return nameOf(m_listBox->item(m_listBox->currentItem()));
}

QString TargetSelectionWidget::searchText() const
{
    return m_searchBox ? m_searchBox->text() : QString();
}

void TargetSelectionWidget::setVisibleRows(int rows)
{
    // At least 1, because qBound in fitListHeight needs an upper limit no lower than its lower
    // one.
    m_visibleRows = qMax(1, rows);
    fitListHeight();
}

QString TargetSelectionWidget::nameOf(Q3ListBoxItem* item) const
{
    if (!item || dynamic_cast<ListBoxTitle*>(item))
        return QString();
    // Strips the leading space that updateMatches adds as indent.
    return item->text().simplified();
}

void TargetSelectionWidget::fitListHeight()
{
    const int count = m_listBox->count();
    const int rowHeight = count ? m_listBox->item(0)->height(m_listBox) : m_listBox->fontMetrics().lineSpacing() + 2;
    // With a limit of 20, 5 rows give 5, 50 give 20, and an empty list still keeps the height of
    // one row.
    const int rows = qBound(1, count, m_visibleRows);
    m_listBox->setFixedHeight(rows * rowHeight + 2 * m_listBox->frameWidth());
}
