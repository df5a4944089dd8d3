#pragma once

// The images of Bookmark's list-view fields: the choice lists of the
// importance and rating columns, each column's icon, and the icon of a
// located or news item (by kind, colour, title words, host and file type).

#include "project/builder/Bookmark.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

struct BookmarkChoice {
    QPixmap image;
    QString text;
};

// Code 2: the importance names; code 3: the star ratings with their images;
// every other code: an empty list. Built once.
const QList<BookmarkChoice>& bookmarkChoices(int code);

// What the news-item icon rules compare against; installation settings.
struct BookmarkIconRules {
    QStringList staffNames;
    QString supportHost;
    QString forumHost;
    QString webHost;
    QString downloadHost;
};
BookmarkIconRules& bookmarkIconRules();

// The column icon of a field code; for 5 and 19 the link icon, cached in
// the record for that code (an empty image when there is none).
QPixmap bookmarkPixmap(Bookmark& bookmark, int code);
// The icon of a located or news item; null when a cached icon was dropped
// for another code and none applies. Points into the process-wide images.
const QPixmap* bookmarkLinkPixmap(Bookmark& bookmark, int code);
