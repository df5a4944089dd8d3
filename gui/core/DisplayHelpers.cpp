/*
 * Independent helpers for the user interface: choosing a fixed-width font, colouring a widget's
 * background, hiding shortcuts in a popup menu, and shortening file sizes and paths for display.
 * Only the menu helper keeps state beyond the call, in an object owned by the menu that undoes its
 * changes to shared actions. The others work from their arguments and what Qt reports about the
 * fonts and the platform.
 */
#include "DisplayHelpers.h"

#include "project/environment/PunctuationProvider.h"
#include "qtx/NumberText.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>
#include <QWidget>

QFont monospaceFont(int pointSize)
{
    // Debian has none of these; its "Monospace" alias resolves to another
    // family, so none matches exactly, and "Monaco" would resolve to a
    // proportional font.
    static const char* const families[] = {"Consolas", "Monaco", "Monospace", "Courier New", "courier"};
    for (const char* family : families) {
        QFont font(QString::fromLatin1(family), pointSize);
        // Qt substitutes another font for a missing family without an error, so only QFontInfo
        // tells whether the requested one was found.
        if (QFontInfo(font).exactMatch())
            return font;
    }
    const QString dejaVu = QStringLiteral("DejaVu Sans Mono");
    QFont font(dejaVu, pointSize);
    const QFontInfo dejaVuInfo(font);
    if (dejaVuInfo.family() == dejaVu && dejaVuInfo.fixedPitch())
        return font;
    // The platform's fixed font is not always fixed-pitch (the offscreen
    // platform names a proportional one): then the first fixed-pitch family.
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        const QFontDatabase database;
        for (const QString& family : database.families()) {
            if (database.isFixedPitch(family)) {
                font = QFont(family);
                break;
            }
        }
        font.setStyleHint(QFont::TypeWriter);
    }
    // QFont accepts only point sizes above zero; for other values the font keeps the size it has.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    // Sets the brush for the role the widget actually paints its background with, which differs
    // between kinds of widget.
    palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(color));
    widget->setPalette(palette);
    // Without this a child widget normally lets its parent's background show through, and the
    // colour would not be seen.
    widget->setAutoFillBackground(true);
}

namespace {

// Gives the shared actions back their key hints when the menu goes.
class MenuHintRestorer : public QObject {
public:
    // As a child of the menu it is deleted along with it, which triggers the restoring.
    explicit MenuHintRestorer(QObject* menu) : QObject(menu) {}
    ~MenuHintRestorer() override
    {
        for (const QPointer<QAction>& action : qAsConst(hidden))
            if (action)
                action->setShortcutVisibleInContextMenu(true);
    }
    // Guarded pointers, because an action may be deleted before the menu.
    QList<QPointer<QAction>> hidden;
};

} // namespace

void clearMenuShortcuts(Q3PopupMenu* menu)
{
    if (!menu)
        return;
    // Reuses the restorer of an earlier call on the same menu; it stays null when the loop finds
    // none.
    MenuHintRestorer* restorer = nullptr;
    for (QObject* child : menu->children())
        if ((restorer = dynamic_cast<MenuHintRestorer*>(child)))
            break;
    const int count = menu->count();
    for (int index = 0; index < count; ++index) {
        const int id = menu->idAt(index);
        QAction* action = menu->findItem(id);
        if (!action)
            continue;
        // An action owned by the menu can lose its shortcut for good. A shared one must keep it
        // working elsewhere, so only its display is switched off, and the restorer records just
        // those that were visible.
        if (action->parent() == menu) {
            menu->setAccel(QKeySequence(), id);
        } else if (!action->shortcut().isEmpty() && action->isShortcutVisibleInContextMenu()) {
            if (!restorer)
                restorer = new MenuHintRestorer(menu);
            action->setShortcutVisibleInContextMenu(false);
            restorer->hidden.append(action);
        }
    }
}

QString formatFileSize(uint64_t count, int style, const QString& unit, bool spaced)
{
    static const struct {
        const char* prefix;
        uint64_t divisor;
    } styles[] = {{"k", 1000}, {"K", 1024}, {"ki", 1024}};
    // The style indexes the table above, so a new row needs a higher bound.
    if (style < 0 || style > 2)
        return QString();
    const QString prefix = QString::fromLatin1(styles[style].prefix);
    if (count == 0)
        return (spaced ? QStringLiteral("0%1%2") : QStringLiteral("0 %1%2")).arg(prefix, unit);
    // Adding 1 after the whole division keeps a small file from showing as 0: 500 bytes in style 0
    // give 500 / 1000 + 1 = 1.
    const uint64_t units = count / styles[style].divisor + 1;
    return (spaced ? QStringLiteral("%1 %2%3") : QStringLiteral("%1%2%3"))
        .arg(formatGroupedNumber(static_cast<long>(units), false), prefix, unit);
}

QString abbreviatePath(const QString& path, int mode, int maxLength)
{
    const QString separator = QDir::separator();
    const int lastSeparator = path.lastIndexOf(separator);
    const QString fileName = lastSeparator < 0 ? path : path.mid(lastSeparator + 1);
    // The file name goes first, and the directory is shortened by a single recursive call in mode
    // 0.
    if (mode == 1) {
        const QString directory = lastSeparator < 0 ? QString() : path.left(lastSeparator);
        return fileName + QLatin1Char(' ') + g_punctuationProvider.dash() + QLatin1Char(' ') +
               abbreviatePath(directory, 0, maxLength - fileName.size());
    }
    if (path.size() <= maxLength)
        return path;
    // The file name is never cut, so the result can be longer than maxLength.
    if (fileName.size() > maxLength)
        return fileName;
    QString head;
    QString rest;
    if (path.startsWith(QLatin1String("\\\\"))) {
        // Searching from position 2 skips the leading pair, so the head of a network path is the
        // server with its closing backslash.
        const int end = path.indexOf(QLatin1Char('\\'), 2);
        head = end < 0 ? path : path.left(end + 1);
        rest = end < 0 ? QString() : path.mid(end + 1);
    } else {
        head = path.left(3);
        rest = path.mid(3);
    }
    const QString lead = head + QLatin1String("...") + separator;
    if (lead.size() + fileName.size() > maxLength)
        return fileName;
    // Drops leading directories until the rest fits. With "\" as separator and a limit of 20,
    // "C:\work\projects\app\main.cpp" loses "work\" and "projects\" and becomes
    // "C:\...\app\main.cpp", 19 characters. The check above ensures that at least the file name
    // fits.
    for (;;) {
        if (lead.size() + rest.size() <= maxLength)
            return lead + rest;
        const int next = rest.indexOf(separator);
        if (next < 0)
            return lead + rest;
        rest = rest.mid(next + 1);
    }
}
