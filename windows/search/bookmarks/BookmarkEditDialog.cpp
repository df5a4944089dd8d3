/*
 * Shows a bookmark's fields for editing and replaces the bookmark in the history store when
 * accepted. The constructor fills the widgets from the record, and bookmark() builds an edited
 * copy from them on demand. Accepting removes the old entry from the store before passing it that
 * copy, so the edited values are not written into the caller's record here.
 */
#include "BookmarkEditDialog.h"

#include "gui/widgets/RezovoComboBoxQt4.h"
#include "images/Pixmaps.h"

#include "app/services/HistoryManager.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>

namespace {

constexpr int okWord = 0x2101;
constexpr int cancelWord = 0x4202;

QLabel* rowLabel(QWidget* parent, const char* text, Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(alignment);
    return label;
}

RezovoLineEdit* lineField(QWidget* parent, const char* name, const char* hint, const QString& text)
{
    auto* edit = new RezovoLineEdit(text, parent, name);
    edit->setBadgeText(QString::fromLatin1(hint));
    return edit;
}

} // namespace

// The record must not be null and must outlive the dialog, since bookmark() and accept() read it
// again. The store may be null.
BookmarkEditDialog::BookmarkEditDialog(HistoryManager* store, Bookmark* record, QWidget* parent, const char* name)
    : RezovoDialog(parent, name, true), m_store(store), m_record(record)
{
    setCaption(QStringLiteral("Edit Bookmark"));
    setHeaderTitle(record->title.trimmed());

    QFrame* frame = mainFrame();
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(10);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    m_titleEdit = lineField(frame, "bookmark-title-edit:flat", "Title", record->title);
    m_urlEdit = lineField(frame, "bookmark-url-edit:flat", "URL", record->path);
    // Whatever default is shown for a record without a category is also what bookmark() writes
    // back if left alone.
    m_categoryEdit = lineField(frame, "bookmark-category-edit:flat", "Category", record->categoryOrDefault());
    m_importanceCombo = new RezovoComboBoxQt4(frame, "bookmark-importance-combo:flat");
    m_importanceCombo->addItems(Bookmark::importanceTexts());
    // The ratings as pictures only; the combo's icons grow to their size.
    m_ratingCombo = new RezovoComboBoxQt4(frame, "bookmark-rating-combo:flat");
    // The order matters: the combo's index is the number of stars, and bookmark() stores that
    // index.
    const QPixmap* ratings[] = {unratedIcon(),    oneStarIcon(),   twoStarsIcon(),
                                threeStarsIcon(), fourStarsIcon(), fiveStarsIcon()};
    QSize pictures;
    for (const QPixmap* rating : ratings) {
        // A missing picture still gets an item, otherwise the later ratings would slide to a lower
        // index.
        m_ratingCombo->addItem(rating ? QIcon(*rating) : QIcon(), QString());
        if (rating)
            pictures = pictures.expandedTo(rating->size());
    }
    // Stays invalid when no picture was available, and the combo then keeps its default icon size.
    if (pictures.isValid())
        m_ratingCombo->setIconSize(pictures);
    // Importance 0 is shown as 3 in both combos, so bookmark() passes on 3 for such a record even
    // if neither combo is touched.
    const int current = record->importance == 0 ? 3 : record->importance;
    m_importanceCombo->setCurrentIndex(current);
    m_ratingCombo->setCurrentIndex(current);
    m_channelEdit = lineField(frame, "bookmark-channel-edit:flat", "Channel", record->project);
    m_contentEdit = new QTextEdit(frame);
    m_contentEdit->setObjectName(QStringLiteral("bookmark-channel-edit:flat"));
    m_contentEdit->setPlainText(record->content);
    m_contentEdit->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_contentEdit->setLineWidth(1);
    // A record without a creation date gets one now, so that it stays fixed.
    m_createDateEdit = new QDateTimeEdit(record->created(), frame);
    m_publishedDateEdit = new QDateTimeEdit(record->published, frame);

    grid->addWidget(rowLabel(frame, "Title:", right), 0, 0);
    grid->addWidget(m_titleEdit, 0, 1);
    grid->addWidget(rowLabel(frame, "URL:", right), 1, 0);
    grid->addWidget(m_urlEdit, 1, 1);
    grid->addWidget(rowLabel(frame, "Category:", right), 2, 0);
    grid->addWidget(m_categoryEdit, 2, 1);
    grid->addWidget(rowLabel(frame, "Importance:", right), 3, 0);
    grid->addWidget(m_importanceCombo, 3, 1);
    grid->addWidget(rowLabel(frame, "Rating:", right), 4, 0);
    grid->addWidget(m_ratingCombo, 4, 1);
    grid->addWidget(rowLabel(frame, "Channel:", right), 5, 0);
    grid->addWidget(m_channelEdit, 5, 1);
    grid->addWidget(rowLabel(frame, "Content:", Qt::AlignRight | Qt::AlignTop), 6, 0);
    grid->addWidget(m_contentEdit, 6, 1);
    grid->addWidget(rowLabel(frame, "Create Date:", right), 7, 0);
    grid->addWidget(m_createDateEdit, 7, 1);
    grid->addWidget(rowLabel(frame, "Published Date:", right), 8, 0);
    grid->addWidget(m_publishedDateEdit, 8, 1);

    // The header follows the title as it is typed; the constructor has already set it for the
    // initial text.
    connect(m_titleEdit, &QLineEdit::textChanged, this, &BookmarkEditDialog::titleTextChanged);
    addButtons(okWord, cancelWord, 0, 300);
    m_titleEdit->setFocus();
}

BookmarkEditDialog::~BookmarkEditDialog() = default;

void BookmarkEditDialog::titleTextChanged(const QString& text)
{
    setHeaderTitle(text.trimmed());
}

Bookmark BookmarkEditDialog::bookmark() const
{
    // Starting from a copy keeps the values of fields that have no widget here.
    Bookmark edited = *m_record;
    // The numbers select the field in Bookmark::setField and must agree with its numbering.
    edited.setField(1, m_titleEdit->text());
    edited.setField(4, m_urlEdit->text());
    edited.setField(9, m_categoryEdit->text());
    edited.setField(16, m_channelEdit->text());
    edited.setField(13, m_contentEdit->toPlainText());
    edited.setField(23, m_createDateEdit->dateTime());
    edited.setField(12, m_publishedDateEdit->dateTime());
    // Importance and rating share the record's one field: the rating wins.
    edited.setField(2, m_importanceCombo->currentIndex());
    // With importance at index 2 and rating at index 4 the shared field ends up as 4, so this call
    // must stay last.
    edited.setField(3, m_ratingCombo->currentIndex());
    return edited;
}

// Accepts for the button whose code property is 1 and leaves other buttons to the base class. A
// sender without the property reads as 0 and also goes to the base class.
void BookmarkEditDialog::buttonClicked()
{
    if (sender() && sender()->property("rezovo-button-code").toInt() == 1)
        accept();
    else
        RezovoDialog::buttonClicked();
}

void BookmarkEditDialog::accept()
{
    // Without a store the dialog just closes as accepted, and the edited values can be had from
    // bookmark().
    if (m_store) {
        // The record still holds the old values here, so the store is asked to remove the entry as
        // it was before the edit. Passing the edited copy could miss it after a change of title or
        // URL.
        m_store->removeItem(*m_record);
        Bookmark edited = bookmark();
        m_store->replaceItem(edited);
    }
    RezovoDialog::accept();
}
