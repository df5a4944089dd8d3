#pragma once

// What the download side reads from outside, as harness functions for the
// mutation test and the libFuzzer targets: HTTP response header lines as the
// transfer library hands them over, and the stored download history read
// when the Downloads window is made. Each returns false when an invariant
// breaks.

#include "gui/core/EnvironmentSettings.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/downloads/HttpResponseHeader.h"

#include <QFileInfo>

inline bool runHttpResponseHeaderInput(const QByteArray& bytes)
{
    HttpResponseHeader header;
    int start = 0;
    while (start <= bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        header.addLine(bytes.constData() + start, size_t(end - start + (end < bytes.size() ? 1 : 0)));
        const int status = header.statusCode();
        if (status != 0 && (status < 100 || status > 999))
            return false;
        if (header.contentLength() < -1 || header.contentRangeStart() < -1)
            return false;
        if (header.isComplete() && status == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Rows come back only for entries whose second part names an existing file.
inline bool runDownloadHistoryInput(const QByteArray& bytes)
{
    static EnvironmentSettings* settings = [] {
        auto* store = new EnvironmentSettings(false);
        store->setSavingEnabled(false);
        setEnvironmentSettings(store);
        store->initialize();
        return store;
    }();
    settings->environmentInternetDownloadHistory->setValue(QString::fromUtf8(bytes));
    DownloadsListView list;
    for (Q3ListViewItem* item = list.firstChild(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<DownloadsListViewItem*>(item);
        if (!row || !QFileInfo(row->info().file.toString()).isFile() || row->info().active || row->info().queued)
            return false;
    }
    return true;
}
