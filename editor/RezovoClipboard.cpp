#include "RezovoClipboard.h"

#include <QApplication>
#include <QMimeData>

RezovoClipboard* RezovoClipboard::instance()
{
    static RezovoClipboard* clipboard = [] {
        auto* created = new RezovoClipboard;
        connect(QApplication::clipboard(), &QClipboard::changed, created, &RezovoClipboard::changed);
        return created;
    }();
    return clipboard;
}

void RezovoClipboard::setText(const QString& text, bool isBlockText)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(QStringLiteral("<pre>") + text + QStringLiteral("</pre>"));
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    block = isBlockText;
}

void RezovoClipboard::changed(QClipboard::Mode mode)
{
    if (mode == QClipboard::Clipboard)
        block = false;
}
