#include "ListViewItems.h"

#include "RezovoListView.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "images/Pixmaps.h"
#include "images/VendorLogos.h"
#include "project/options/PropertyClass.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

enum class ListGlyph { Plus, Minus, Dots, DownTriangle };

// Small drawn images of the row buttons that have no catalogue picture.
QPixmap listGlyph(ListGlyph kind, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(70, 70, 70);
    const double mid = size / 2.0;
    switch (kind) {
    case ListGlyph::Plus:
        painter.fillRect(QRectF(mid - 1, 3, 2, size - 6), ink);
        painter.fillRect(QRectF(3, mid - 1, size - 6, 2), ink);
        break;
    case ListGlyph::Minus:
        painter.fillRect(QRectF(3, mid - 1, size - 6, 2), ink);
        break;
    case ListGlyph::Dots:
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(mid + i * 3.5, mid + 2), 1.2, 1.2);
        break;
    case ListGlyph::DownTriangle: {
        QPainterPath path;
        path.moveTo(mid - 3.5, mid - 1.5);
        path.lineTo(mid + 3.5, mid - 1.5);
        path.lineTo(mid, mid + 2.5);
        path.closeSubpath();
        painter.fillPath(path, ink);
        break;
    }
    }
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------------------
// AdornedListViewItem

AdornedListViewItem::AdornedListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after)
{
}

AdornedListViewItem::AdornedListViewItem(Q3ListView* parent, Q3ListViewItem* after) : RezovoListViewItem(parent, after)
{
}

AdornedListViewItem::~AdornedListViewItem()
{
    closePopups();
    if (button)
        button->deleteLater();
    if (edit)
        edit->deleteLater();
}

void AdornedListViewItem::createEditors() {}

void AdornedListViewItem::removeEditors()
{
    closePopups();
    if (button)
        button->deleteLater();
    if (edit)
        edit->deleteLater();
    button = nullptr;
    edit = nullptr;
}

void AdornedListViewItem::focusEditor()
{
    if (edit)
        edit->setFocus();
    else if (button)
        button->setFocus();
}

void AdornedListViewItem::closePopups()
{
    if (choices) {
        choices->removeEventFilter(this);
        choices->deleteLater();
    }
    if (popup) {
        popup->removeEventFilter(this);
        popup->deleteLater();
    }
    choices = nullptr;
    popup = nullptr;
    if (qApp)
        qApp->removeEventFilter(this);
}

QRect AdornedListViewItem::valueCellRect() const
{
    Q3ListView* lv = listView();
    if (!lv)
        return QRect();
    const int column = valueColumn();
    const QRect row = lv->itemRect(this);
    if (!row.isValid() || column >= lv->columns())
        return QRect();
    const int left = lv->header()->sectionViewportPosition(column);
    return QRect(left, row.top(), lv->columnWidth(column), row.height());
}

RezovoListBox* AdornedListViewItem::choiceList() const
{
    return qobject_cast<RezovoListBox*>(choices.data());
}

void AdornedListViewItem::showChoiceList(const QStringList& list, int current)
{
    Q3ListView* lv = listView();
    const QRect cell = valueCellRect();
    if (!lv || !cell.isValid())
        return;
    closePopups();
    auto* box = new RezovoListBox(lv->viewport());
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    box->insertStringList(list);
    if (current >= 0 && current < list.size())
        box->setCurrentItem(current);
    const int rows = qBound(1, int(list.size()), 10);
    const int rowHeight = qMax(1, box->sizeHintForRow(0));
    box->setGeometry(cell.left(), cell.bottom() + 1, lv->columnWidth(valueColumn()) + 1, rows * rowHeight + 2);
    QObject::connect(box, qOverload<const QString&>(&Q3ListBox::selected), this, [this] {
        setValue();
        closePopups();
    });
    choices = box;
    buttonClosed = false;
    qApp->installEventFilter(this);
    box->show();
    box->setFocus();
}

void AdornedListViewItem::showSelectionPopup(PropertyClass* property, const QString& current)
{
    Q3ListView* lv = listView();
    const QRect cell = valueCellRect();
    if (!property || !lv || !cell.isValid())
        return;
    closePopups();
    auto* selector = new TargetSelectionWidget(true, false, false, true, property->choices(), property->choiceTexts(),
                                               lv->viewport());
    selector->updateMatches(QString());
    Q3ListBox* list = selector->listBox();
    for (int i = 0; i < list->count(); ++i) {
        if (list->text(i).simplified() == current && !dynamic_cast<ListBoxTitle*>(list->item(i))) {
            list->setCurrentItem(i);
            list->ensureCurrentVisible();
            break;
        }
    }
    selector->adjustSize();
    selector->setGeometry(cell.left(), cell.bottom() + 1, lv->columnWidth(valueColumn()) + 1,
                          selector->sizeHint().height());
    QObject::connect(selector, &TargetSelectionWidget::selected, this, [this] {
        setValue();
        closePopups();
    });
    popup = selector;
    buttonClosed = false;
    qApp->installEventFilter(this);
    selector->show();
    selector->setFocus();
}

QToolButton* AdornedListViewItem::addDropDownButton()
{
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    if (!button) {
        auto* made = new QToolButton(lv->viewport());
        made->setObjectName(QStringLiteral("edit-toolbutton:flat"));
        made->setAutoRaise(true);
        made->setFocusPolicy(Qt::NoFocus);
        made->setIcon(QIcon(listGlyph(ListGlyph::DownTriangle, 12)));
        QObject::connect(made, &QToolButton::pressed, this, [this] { editProperty(); });
        made->installEventFilter(this);
        button = made;
    }
    placeEditors();
    button->show();
    return button;
}

QLineEdit* AdornedListViewItem::addLineEdit()
{
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    if (!edit) {
        auto* made = new QLineEdit(lv->viewport());
        made->setObjectName(QStringLiteral("edit-lineedit:flat"));
        made->setFrame(false);
        made->setFocusPolicy(Qt::ClickFocus);
        made->setText(text(valueColumn()));
        edit = made;
    }
    placeEditors();
    edit->show();
    return edit;
}

QToolButton* AdornedListViewItem::createEditButton()
{
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    auto* made = new QToolButton(lv->viewport());
    made->setObjectName(QStringLiteral("edit-toolbutton:flat"));
    made->setFixedSize(14, 14);
    made->setAutoRaise(true);
    made->setFocusPolicy(Qt::NoFocus);
    made->setIcon(QIcon(listGlyph(ListGlyph::Dots, 14)));
    made->setIconSize(QSize(14, 14));
    made->installEventFilter(this);
    return made;
}

QToolButton* AdornedListViewItem::addEditButton()
{
    if (!button) {
        button = createEditButton();
        if (button)
            QObject::connect(button.data(), &QToolButton::clicked, this, [this] { editProperty(); });
    }
    if (button) {
        placeEditors();
        button->show();
    }
    return button;
}

void AdornedListViewItem::addLineEditWithButton()
{
    if (QLineEdit* line = addLineEdit())
        QObject::connect(
            line, &QLineEdit::textChanged, this, [this](const QString& value) { setValue(value); },
            Qt::UniqueConnection);
    addEditButton();
}

void AdornedListViewItem::placeEditors()
{
    const QRect cell = valueCellRect();
    if (!cell.isValid())
        return;
    int right = cell.right();
    if (button) {
        // A fixed-size button (the 14x14 edit button) keeps its size.
        const int side = qMin(cell.height(), qMax(14, cell.height() - 2));
        button->resize(side, side);
        const QSize size = button->size();
        button->move(cell.right() - size.width() + 1, cell.top() + (cell.height() - size.height()) / 2);
        right = cell.right() - size.width();
    }
    if (edit)
        edit->setGeometry(QRect(QPoint(cell.left(), cell.top()), QPoint(right, cell.bottom())));
}

void AdornedListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    if (column == valueColumn() && (button || edit))
        placeEditors();
    RezovoListViewItem::paintCell(p, cg, column, width, alignment);
}

bool AdornedListViewItem::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* open = popup ? popup.data() : choices.data();
    if (!open)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closePopups();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (open->rect().contains(open->mapFromGlobal(press->globalPos())))
            return false;
        if (watched == button.data())
            buttonClosed = true;
        closePopups();
        return watched == button.data();
    }
    return false;
}

// ---------------------------------------------------------------------------
// TitleItemWithButtons

TitleItemWithButtons::TitleItemWithButtons(Q3ListView* lv) : RezovoListViewItem(lv, lastTopLevelItem(lv))
{
    setHeadingStyle(1);
    setOpen(true);
}

TitleItemWithButtons::TitleItemWithButtons(Q3ListView* lv, const QString& title) : TitleItemWithButtons(lv)
{
    setText(0, title);
}

TitleItemWithButtons::~TitleItemWithButtons()
{
    for (QPointer<RezovoToolButton>& made : buttons)
        delete made.data();
}

bool TitleItemWithButtons::hasButton(int kind) const
{
    return kind >= 0 && kind < 5 && buttons[kind];
}

RezovoToolButton* TitleItemWithButtons::button(int kind)
{
    if (kind < 0 || kind >= 5)
        return nullptr;
    if (buttons[kind])
        return buttons[kind];
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    auto* made = new RezovoToolButton(lv->viewport());
    made->setFixedSize(22, 22);
    made->setAutoRaise(true);
    QPixmap image;
    switch (kind) {
    case PlusButton:
        image = listGlyph(ListGlyph::Plus, 16);
        break;
    case MinusButton:
        image = listGlyph(ListGlyph::Minus, 16);
        break;
    case ClearButton:
        image = *clearIcon();
        break;
    case PinnedButton:
        image = *pinnedIcon();
        break;
    default:
        image = *unpinnedIcon();
        break;
    }
    made->setIcon(QIcon(image));
    made->hide();
    buttons[kind] = made;
    return made;
}

// ---------------------------------------------------------------------------
// FolderListViewItem

FolderListViewItem::FolderListViewItem(Q3ListView* lv, Q3ListViewItem* after, const QString& title)
    : RezovoListViewItem(lv, after, title)
{
}

FolderListViewItem::FolderListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& title)
    : RezovoListViewItem(parent, after, title)
{
}

const QPixmap* FolderListViewItem::pixmap(int column) const
{
    if (column != 0)
        return RezovoListViewItem::pixmap(column);
    return isOpen() ? folderOpenIcon() : folderClosedIcon();
}

// ---------------------------------------------------------------------------
// CompanyLogoListViewItem

CompanyLogoListViewItem::CompanyLogoListViewItem(Q3ListView* lv, Q3ListViewItem* after, const QString& company)
    : RezovoListViewItem(lv, after), name(company)
{
    setText(0, company);
    RezovoListViewItem::setOpen(true);
}

QPixmap CompanyLogoListViewItem::logo(const QString& company)
{
    static QHash<QString, QPixmap> cache;
    auto found = cache.constFind(company);
    if (found != cache.constEnd())
        return *found;
    QPixmap picture;
    int length = 0;
    if (const uchar* bytes = vendorLogo(company, &length))
        picture.loadFromData(bytes, uint(length), "PNG");
    if (picture.isNull()) {
        // A generated picture: the initial on a rounded grey square.
        picture = QPixmap(24, 24);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QColor(150, 150, 150));
        painter.setBrush(QColor(225, 225, 225));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
        QFont font = QApplication::font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, company.left(1).toUpper());
    }
    cache.insert(company, picture);
    return picture;
}

void CompanyLogoListViewItem::setOpen(bool)
{
    RezovoListViewItem::setOpen(true);
}

void CompanyLogoListViewItem::setup()
{
    RezovoListViewItem::setup();
    const QPixmap picture = logo(name);
    const int top = isFirst ? 4 : 30 + 4;
    setHeight(qMax(height(), top + picture.height() + 4));
}

void CompanyLogoListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int)
{
    const int h = height();
    p->fillRect(0, 0, width, h, cg.brush(QPalette::Base));
    if (!isFirst) {
        p->setPen(flatStyle ? cg.color(QPalette::Mid) : QColor(0xe0, 0xe0, 0xe0));
        p->drawLine(0, 30, width - 1, 30);
    }
    if (column != 0)
        return;
    const QPixmap picture = logo(name);
    const int top = isFirst ? 4 : 30 + 4;
    p->drawPixmap(4, top, picture);
}
