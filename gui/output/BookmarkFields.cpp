/*
 * Supplies the pictures and choice lists for bookmark fields, which are picked by a numeric code.
 * bookmarkPixmap answers most codes with a fixed icon and sends codes 5 and 19 to
 * bookmarkLinkPixmap, which decides by the kind of bookmark and, for the remaining kinds, by
 * title, path and the shared icon rules. The result is kept in the bookmark along with its code,
 * so pointers handed out here must outlive the bookmark's use of them.
 */
#include "BookmarkFields.h"

#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/IndexedColourPixmap.h"
#include "images/Pixmaps.h"

#include <QFileInfo>
#include <QHash>

namespace {

// File-type images live as long as the process, as the icon images do.
const QPixmap* bookmarkKeptPixmap(const QPixmap& pixmap)
{
    static auto* kept = new QHash<qint64, const QPixmap*>;
    // Copies of one pixmap share a cache key, so repeated lookups of a file type return the same
    // stored copy. The hash holds pointers, so growing it does not move the pixmaps.
    const QPixmap*& slot = (*kept)[pixmap.cacheKey()];
    if (!slot)
        slot = new QPixmap(pixmap);
    return slot;
}

const QPixmap* bookmarkFileTypePixmap(const QString& path)
{
    if (QFileInfo(path).suffix().isEmpty())
        return nullptr;
    MainWindowInterface* window = mainWindowInterface();
    FileType* type = window ? window->fileTypeFor(path) : nullptr;
    return type ? bookmarkKeptPixmap(type->pixmap()) : nullptr;
}

bool bookmarkContainsHost(const QString& path, const QString& host)
{
    // A string contains the empty string, so without the first test a host that is not set would
    // match every path.
    return !host.isEmpty() && path.contains(host);
}

// Rules 4 onwards: the icon of a news or web item.
const QPixmap* bookmarkNewsPixmap(const Bookmark& b)
{
    // The first match wins, so the order of the tests matters: "Graph library [is now declined]"
    // gets the stop icon before the library test is reached.
    const BookmarkIconRules& rules = bookmarkIconRules();
    // Colour 0 means none is set; a colour without an image falls through to the rules below.
    if (b.colour != 0)
        if (const QPixmap* image = indexedColourPixmap(b.colour))
            return image;
    for (const QString& name : rules.staffNames)
        if (!name.isEmpty() && b.titleMentions(name))
            return staffMemberIcon();
    if (b.title.contains(QLatin1String(" - comment added by")) || bookmarkContainsHost(b.path, rules.supportHost))
        return commenterIcon();
    const QString& t = b.title;
    if (t.endsWith(QLatin1String(" [updated]")) || t.endsWith(QLatin1String(" [is now under review]")))
        return ideaIcon();
    if (t.endsWith(QLatin1String(" [is now completed]")))
        return checkMarkIcon();
    if (t.endsWith(QLatin1String(" [is now declined]")))
        return stopIcon();
    if (t.endsWith(QLatin1String(" [is now planned]")) || t.endsWith(QLatin1String(" [is now started]")) ||
        bookmarkContainsHost(b.path, rules.forumHost))
        return ideaIcon();
    // These words match in any case, unlike the tests above. The leading space means "New Package"
    // matches but a title starting with "Package" does not.
    const QString lower = t.toLower();
    if (lower.contains(QLatin1String(" package")) || lower.contains(QLatin1String(" library")))
        return libraryPackageIcon();
    if (lower.contains(QLatin1String("screencast")) || lower.contains(QLatin1String(" video")))
        return perspectiveIcon();
    if ((t.contains(QLatin1String("Halvenstok for ")) && t.contains(QLatin1String("Released"))) ||
        bookmarkContainsHost(b.path, rules.webHost) || bookmarkContainsHost(b.path, rules.downloadHost))
        return favoriteIcon();
    // Tested before the file type, so an .xml link gets the feed icon whatever its file type
    // offers.
    if (b.path.endsWith(QLatin1String(".rss")) || b.path.endsWith(QLatin1String(".xml")) ||
        b.path.endsWith(QLatin1String(".atom")))
        return rssFeedIcon();
    if (const QPixmap* image = bookmarkFileTypePixmap(b.path))
        return image;
    return htmlFileIcon();
}

} // namespace

// Returns a reference to a static list, built at the first call for its code. The delay matters
// because a QPixmap needs a running GUI application. Other codes share one empty list.
const QList<BookmarkChoice>& bookmarkChoices(int code)
{
    static const QList<BookmarkChoice> none;
    if (code == 2) {
        static const QList<BookmarkChoice> importance = [] {
            QList<BookmarkChoice> list;
            for (const QString& text : Bookmark::importanceTexts())
                list.append(BookmarkChoice{QPixmap(), text});
            return list;
        }();
        return importance;
    }
    if (code == 3) {
        static const QList<BookmarkChoice> rating = [] {
            const QPixmap* images[] = {unratedIcon(),    oneStarIcon(),   twoStarsIcon(),
                                       threeStarsIcon(), fourStarsIcon(), fiveStarsIcon()};
            QList<BookmarkChoice> list;
            // Image and text are paired by index, so the six icons must stay in the order of
            // ratingTexts.
            for (int i = 0; i < 6; ++i)
                list.append(BookmarkChoice{*images[i], Bookmark::ratingTexts()[i]});
            return list;
        }();
        return rating;
    }
    return none;
}

BookmarkIconRules& bookmarkIconRules()
{
    // One instance that callers may change. An icon already cached in a bookmark does not follow
    // such a change until it is worked out again.
    static BookmarkIconRules rules;
    return rules;
}

const QPixmap* bookmarkLinkPixmap(Bookmark& b, int code)
{
    // Comes before the cache test, so a change of the pinned state shows at once.
    if (code == 21 && b.kind == BookmarkNone)
        return b.pinned ? backArrowIcon() : listSpacerIcon();
    if (b.cachedIconField == code && b.cachedIcon)
        return b.cachedIcon;
    // An icon cached for another code is dropped; this function does not store the new one, which
    // is left to bookmarkPixmap.
    if (b.cachedIconField != code) {
        b.cachedIcon = nullptr;
        b.cachedIconField = 0;
    }
    switch (b.kind) {
    case BookmarkFind:
        return findResultIcon();
    case BookmarkNote:
        return informationIcon();
    case BookmarkWarning:
        return warningIcon();
    case BookmarkError:
    case BookmarkFatal:
        return errorIcon();
    default:
        return bookmarkNewsPixmap(b);
    }
}

QPixmap bookmarkPixmap(Bookmark& b, int code)
{
    switch (code) {
    case 2:
        return *exclamationIcon();
    case 3:
        return *favoriteIcon();
    case 7:
    case 8:
    case 12:
        return *calendarIcon();
    case 15:
        return *projectIcon();
    case 5:
    case 19: {
        // Caches under the requested code, so asking the same bookmark for 5 and 19 in turn works
        // the icon out each time.
        const QPixmap* icon = bookmarkLinkPixmap(b, code);
        b.cachedIcon = icon;
        b.cachedIconField = code;
        return icon ? *icon : QPixmap();
    }
    default:
        return *folderClosedIcon();
    }
}
