#include "ChoiceNarrowingWidget.h"

#include "RezovoLineEdit.h"
#include "RezovoListBox.h"
#include "SearchBox.h"
#include "gui/style/RezovoLinearGradient.h"

#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int kMatchRowPadding = 2;
const int kMatchBadgeFill = 33;

QFont markedFont(QFont font)
{
    font.setWeight(75);
    return font;
}

} // namespace

bool MatchEntry::operator<(const MatchEntry& other) const
{
    if (rank != other.rank)
        return rank < other.rank;
    return text.toLower() < other.text.toLower();
}

MatchIterator::~MatchIterator() = default;

MatchListIterator::MatchListIterator(const QList<MatchEntry>& list) : entries(list) {}

QList<MatchEntry> MatchListIterator::match(const QString& text)
{
    QList<MatchEntry> result;
    const QString wanted = text.toLower();
    for (const MatchEntry& entry : entries) {
        const int at = entry.text.toLower().indexOf(wanted);
        if (at < 0)
            continue;
        MatchEntry found = entry;
        found.matchStart = at;
        found.matchLength = wanted.size();
        result << found;
    }
    return result;
}

MatchListBoxItem::MatchListBoxItem(Q3ListBox* listbox, const MatchEntry& entry) : Q3ListBoxItem(nullptr), m_entry(entry)
{
    if (listbox)
        listbox->insertItem(this);
}

MatchListBoxItem::~MatchListBoxItem() = default;

const QPixmap* MatchListBoxItem::pixmap() const
{
    return m_entry.icon.isNull() ? nullptr : &m_entry.icon;
}

int MatchListBoxItem::height(const Q3ListBox* lb) const
{
    const int text = lb ? lb->fontMetrics().lineSpacing() : QFontMetrics(QApplication::font()).lineSpacing();
    return qMax(text, m_entry.icon.height()) + 2 * kMatchRowPadding;
}

int MatchListBoxItem::width(const Q3ListBox* lb) const
{
    const QFont font = lb ? lb->font() : QApplication::font();
    const QFontMetrics metrics(font);
    int w = 4 + QFontMetrics(markedFont(font)).horizontalAdvance(m_entry.text) + 4;
    if (!m_entry.icon.isNull())
        w += m_entry.icon.width() + 4;
    if (!m_entry.badge.isEmpty())
        w += metrics.horizontalAdvance(m_entry.badge) + 10 + 4;
    return w;
}

void MatchListBoxItem::paint(QPainter* p)
{
    Q3ListBox* lb = listBox();
    const int h = height(lb);
    const int w = lb ? lb->viewport()->width() : width(lb);
    const bool selected = lb && lb->isSelected(this);
    QColor textColor = p->pen().color();
    if (selected && m_customHighlighting) {
        const RezovoLinearGradient& style = RezovoLinearGradient::forFill(lb->hasFocus(), true, false);
        if (!style.colorStops().isEmpty()) {
            style.paint(p, QRectF(0, 0, w, h), true, 0);
            if (style.textColor().isValid())
                textColor = style.textColor();
        }
    }
    int x = 4;
    if (!m_entry.icon.isNull()) {
        p->drawPixmap(x, (h - m_entry.icon.height()) / 2, m_entry.icon);
        x += m_entry.icon.width() + 4;
    }

    int right = w - 4;
    if (!m_entry.badge.isEmpty()) {
        const QRect badge = paintRoundedBadge(RezovoLinearGradient(kMatchBadgeFill), p, m_entry.badge, p->font(),
                                              QRect(0, 0, right, h), Qt::AlignRight | Qt::AlignVCenter, -1, 5, 0, 7, 0);
        right = badge.left() - 4;
    }

    // The text in three runs: before, inside and after the marked part.
    const QString& text = m_entry.text;
    const int start = qBound(0, m_entry.matchStart, text.size());
    const int length = m_entry.matchStart < 0 ? 0 : qBound(0, m_entry.matchLength, text.size() - start);
    const QString runs[3] = {length ? text.left(start) : text, text.mid(start, length),
                             length ? text.mid(start + length) : QString()};
    const QFont plain = p->font();
    p->setPen(textColor);
    p->save();
    p->setClipRect(QRect(0, 0, qMax(0, right), h));
    for (int i = 0; i < 3; ++i) {
        if (runs[i].isEmpty())
            continue;
        p->setFont(i == 1 ? markedFont(plain) : plain);
        p->drawText(QRect(x, 0, qMax(0, right - x), h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, runs[i]);
        x += QFontMetrics(p->font()).horizontalAdvance(runs[i]);
    }
    p->restore();
}

ChoiceNarrowingWidget::ChoiceNarrowingWidget(MatchIterator* matcher, QWidget* parent, const char* name, unsigned flags,
                                             bool popup)
    : RezovoFrame(parent, name, flags), m_matcher(matcher), m_popup(popup), m_noMatchText(QStringLiteral("No match"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(popup ? 4 : 0, popup ? 4 : 0, popup ? 4 : 0, popup ? 4 : 0);
    layout->setSpacing(popup ? 0 : 5);
    m_searchBox = new SearchBox(this, nullptr, popup ? 1 : 2);
    layout->addWidget(m_searchBox);
    m_listBox = new RezovoListBox(this);
    layout->addWidget(m_listBox);
    setFocusProxy(m_searchBox);

    RezovoLineEdit* edit = m_searchBox->lineEdit();
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &ChoiceNarrowingWidget::textChanged);
    if (popup) {
        m_listBox->setFocusPolicy(Qt::NoFocus);
        m_listBox->setFrameStyle(QFrame::NoFrame);
        m_listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_searchBox, &SearchBox::closeClicked, this, &ChoiceNarrowingWidget::close);
        connect(m_listBox, &Q3ListBox::onItem, this, &ChoiceNarrowingWidget::listBoxOnItem);
    }
    connect(m_listBox, qOverload<Q3ListBoxItem*>(&Q3ListBox::clicked), this, &ChoiceNarrowingWidget::itemClicked);
    edit->setBadgeText(QStringLiteral("Working"));
}

ChoiceNarrowingWidget::~ChoiceNarrowingWidget()
{
    delete m_matcher;
}

RezovoLineEdit* ChoiceNarrowingWidget::lineEdit() const
{
    return m_searchBox->lineEdit();
}

void ChoiceNarrowingWidget::updateMatches(bool duplicates)
{
    const QString text = lineEdit()->text().toLower().simplified();
    const QList<MatchEntry> entries = m_matcher ? m_matcher->match(text) : QList<MatchEntry>();

    m_listBox->setUpdatesEnabled(false);
    m_listBox->clear();
    QSet<QString> added;
    for (const MatchEntry& entry : entries) {
        if (!duplicates) {
            if (added.contains(entry.text))
                continue;
            added.insert(entry.text);
        }
        new MatchListBoxItem(m_listBox, entry);
    }
    const int count = m_listBox->count();
    int current = 0;
    for (int i = 0; i < count; ++i) {
        if (m_listBox->text(i).toLower().startsWith(text)) {
            current = i;
            break;
        }
    }
    if (count)
        m_listBox->setCurrentItem(current);
    m_listBox->setUpdatesEnabled(true);

    if (m_popup) {
        const int rows = qMin(count, maximumVisibleRows);
        const int rowHeight = count ? m_listBox->item(0)->height(m_listBox) : 0;
        m_listBox->setFixedHeight(rows * rowHeight + 2 * m_listBox->frameWidth());
        m_listBox->setVisible(count > 0);
    } else {
        const int rowHeight = count ? m_listBox->item(0)->height(m_listBox) : m_listBox->fontMetrics().lineSpacing();
        m_listBox->setMaximumHeight(maximumVisibleRows * rowHeight + 2 * m_listBox->frameWidth());
    }
    if (count)
        m_listBox->ensureCurrentVisible();
    lineEdit()->setBadgeText(count ? QString() : m_noMatchText);
}

MatchEntry ChoiceNarrowingWidget::selectedEntry() const
{
    if (auto* item = dynamic_cast<MatchListBoxItem*>(m_listBox->item(m_listBox->currentItem())))
        return item->entry();
    return MatchEntry();
}

void ChoiceNarrowingWidget::textChanged()
{
    updateMatches(true);
}

void ChoiceNarrowingWidget::matchActivated(int index)
{
    itemClicked(m_listBox->item(index));
}

void ChoiceNarrowingWidget::itemClicked(Q3ListBoxItem*) {}

void ChoiceNarrowingWidget::syncItem(int) {}

void ChoiceNarrowingWidget::listBoxOnItem(Q3ListBoxItem* item)
{
    if (dynamic_cast<MatchListBoxItem*>(item))
        m_listBox->setCurrentItem(item);
}

bool ChoiceNarrowingWidget::close()
{
    return QWidget::close();
}

void ChoiceNarrowingWidget::closePopup()
{
    close();
    // Embedded in a popup menu: the open menu goes too.
    if (parentWidget() && parentWidget()->inherits("Q3PopupMenu")) {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        else
            parentWidget()->close();
    }
}

void ChoiceNarrowingWidget::clearBadge()
{
    lineEdit()->setBadgeText(QString());
}

int ChoiceNarrowingWidget::visibleRows() const
{
    const int count = m_listBox->count();
    if (!count)
        return 0;
    const int rowHeight = qMax(1, m_listBox->item(0)->height(m_listBox));
    return qMax(1, m_listBox->viewport()->height() / rowHeight);
}

void ChoiceNarrowingWidget::keyPressEvent(QKeyEvent* event)
{
    const int count = m_listBox->count();
    const int current = m_listBox->currentItem();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool controlOnly = mods == Qt::ControlModifier;
    const bool editFocused = lineEdit()->hasFocus();
    switch (event->key()) {
    case Qt::Key_Down:
        clearBadge();
        if (current + 1 < count)
            m_listBox->setCurrentItem(current + 1);
        return;
    case Qt::Key_Up:
        clearBadge();
        if (current > 0)
            m_listBox->setCurrentItem(current - 1);
        return;
    case Qt::Key_Home:
        if (controlOnly || !editFocused) {
            clearBadge();
            if (count)
                m_listBox->setCurrentItem(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (controlOnly || !editFocused) {
            clearBadge();
            if (count)
                m_listBox->setCurrentItem(count - 1);
            return;
        }
        break;
    case Qt::Key_PageUp: {
        clearBadge();
        const int visible = visibleRows();
        const int top = m_listBox->topItem();
        if (count) {
            m_listBox->setCurrentItem(qMax(current - visible, 0));
            m_listBox->setTopItem(qMax(top - visible, 0));
        }
        return;
    }
    case Qt::Key_PageDown: {
        clearBadge();
        const int visible = visibleRows();
        const int top = m_listBox->topItem();
        if (count) {
            m_listBox->setCurrentItem(qMin(current + visible, count - 1));
            m_listBox->setTopItem(qMin(top + visible, count - 1));
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            itemClicked(m_listBox->item(current));
        return;
    case Qt::Key_Alt:
        if (m_popup) {
            closePopup();
            return;
        }
        break;
    default:
        break;
    }
    event->ignore();
}

bool ChoiceNarrowingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit() || event->type() != QEvent::KeyPress)
        return RezovoFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int count = m_listBox->count();
    const int current = m_listBox->currentItem();
    switch (key->key()) {
    case Qt::Key_Tab: {
        const int next = current + 1 >= count ? 0 : current + 1;
        if (count)
            m_listBox->setCurrentItem(next);
        syncItem(next);
        return true;
    }
    case Qt::Key_Backtab: {
        const int next = current <= 0 ? count - 1 : current - 1;
        if (count)
            m_listBox->setCurrentItem(next);
        syncItem(next);
        return true;
    }
    case Qt::Key_Escape:
        if (m_popup)
            closePopup();
        return false;
    default:
        return false;
    }
}

namespace {

// The solution's projects by name.
class ProjectMatcher : public MatchIterator {
public:
    QList<MatchEntry> match(const QString& text) override
    {
        QList<MatchEntry> result;
        ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
        if (!solution)
            return result;
        const QString wanted = text.toLower();
        for (auto it = solution->projects().cbegin(); it != solution->projects().cend(); ++it) {
            const int at = it.key().toLower().indexOf(wanted);
            if (at < 0)
                continue;
            MatchEntry entry;
            entry.text = it.key();
            entry.value = it.key();
            entry.matchStart = at;
            entry.matchLength = wanted.size();
            entry.icon = *projectIcon();
            result << entry;
        }
        std::stable_sort(result.begin(), result.end());
        return result;
    }
};

} // namespace

ProjectSelector::ProjectSelector(QWidget* parent, const char* name, unsigned flags)
    : ChoiceNarrowingWidget(new ProjectMatcher, parent, name, flags, true)
{
    updateMatches(true);
}

ProjectSelector::~ProjectSelector() = default;

void ProjectSelector::itemClicked(Q3ListBoxItem* item)
{
    auto* match = dynamic_cast<MatchListBoxItem*>(item);
    if (!match)
        return;
    const QString project = match->entry().value;
    closePopup();
    emit projectSelected(project);
}
