// libFuzzer entry for tidying XML documents (fuzz_xml_tidy with ZQ_FUZZ):
// arbitrary bytes read as UTF-8. A document that tidies comes out
// well-formed, with its elements and attribute values in the same order.
#include "editor/XmlTidy.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

namespace {

// The element names and attribute values of a well-formed text, in order;
// false when it is not well-formed.
bool structure(const QString& text, QStringList* items)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        items->append(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            items->append(attribute.value().toString());
    }
    return !reader.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QString tidied;
    if (!tidyXml(text, 2, 75, &tidied))
        return 0;
    QStringList before;
    QStringList after;
    if (!structure(text, &before) || !structure(tidied, &after) || before != after)
        abort();
    return 0;
}
