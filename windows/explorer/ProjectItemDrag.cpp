/*
 * Offers the drag under one private format: Qt lists it through formats() and fetches the bytes
 * through retrieveData(), which gives an invalid QVariant for other formats.
 */
#include "ProjectItemDrag.h"

#include <QTextCodec>
#include <QWidget>

const char* const ProjectItemDrag::Format = "x-dravon/dravon-project-item";

ProjectItemDrag::ProjectItemDrag(Q3ListViewItem* item, QWidget* source, const char* name)
{
    (void)item;
    (void)source;
    if (name)
        setObjectName(QString::fromLatin1(name));
}

const char* ProjectItemDrag::format(int index) const
{
    return index == 0 ? Format : nullptr;
}

bool ProjectItemDrag::provides(const char* format) const
{
    return format && qstrcmp(format, Format) == 0;
}

QByteArray ProjectItemDrag::encodedData(const char* format) const
{
    (void)format;
    // Without a codec the payload goes through QString's own UTF-8 conversion, so encoding does
    // not depend on the codec lookup.
    QTextCodec* codec = QTextCodec::codecForName("utf8");
    return codec ? codec->fromUnicode(m_payload) : m_payload.toUtf8();
}

QStringList ProjectItemDrag::formats() const
{
    return {QString::fromLatin1(Format)};
}

QVariant ProjectItemDrag::retrieveData(const QString& format, QVariant::Type type) const
{
    (void)type;
    return format == QLatin1String(Format) ? QVariant(encodedData(nullptr)) : QVariant();
}
