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

namespace {

const QString kHtmlFormat = QStringLiteral("text/html");

// Plain text, and the same text as HTML made when a reader asks for it: a
// copy of the whole document then costs no second, escaped copy unless a
// rich-text program takes it.
class EditorMimeData : public QMimeData {
public:
    explicit EditorMimeData(const QString& text) { setText(text); }

    QStringList formats() const override
    {
        QStringList names = QMimeData::formats();
        if (!names.contains(kHtmlFormat))
            names.append(kHtmlFormat);
        return names;
    }

protected:
    // Escaped: "<stdio.h>" or "a && b" would otherwise read as markup.
    QVariant retrieveData(const QString& mimeType, QVariant::Type type) const override
    {
        if (mimeType == kHtmlFormat)
            return QString(QStringLiteral("<pre>") + text().toHtmlEscaped() + QStringLiteral("</pre>"));
        return QMimeData::retrieveData(mimeType, type);
    }
};

} // namespace

void RezovoClipboard::setText(const QString& text, bool isBlockText)
{
    QApplication::clipboard()->setMimeData(new EditorMimeData(text), QClipboard::Clipboard);
    block = isBlockText;
    blockText = isBlockText ? text : QString();
}

bool RezovoClipboard::isBlock() const
{
    return block && QApplication::clipboard()->text(QClipboard::Clipboard) == blockText;
}

void RezovoClipboard::changed(QClipboard::Mode mode)
{
    if (mode == QClipboard::Clipboard) {
        block = false;
        blockText.clear();
    }
}
