// Reads an XML file with the own reader, keeping character data as the
// register description reader does, and visits every node: prints the
// number of nodes and the bytes of their names, attributes and texts.
#include "base/XMLDocument.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    XMLDocument document(1);
    if (!document.load(argv[1])) {
        fprintf(stderr, "%s:%d: %s\n", argv[1], document.errorLine(), document.errorText());
        return 1;
    }
    size_t nodes = 0;
    size_t bytes = 0;
    const XMLNode* node = document.root();
    while (node) {
        ++nodes;
        // The reader makes nodes of these two exact types (and comments).
        const std::type_info& type = typeid(*node);
        if (type == typeid(XMLElement)) {
            const XMLElement* element = static_cast<const XMLElement*>(node);
            bytes += strlen(element->name());
            for (const XMLAttribute& attribute : element->attributes())
                bytes += strlen(attribute.name) + strlen(attribute.value);
        } else if (type == typeid(XMLData)) {
            bytes += strlen(static_cast<const XMLData*>(node)->text());
        }
        if (node->firstChild()) {
            node = node->firstChild();
            continue;
        }
        while (node && !node->nextSibling())
            node = node->parent();
        if (node)
            node = node->nextSibling();
    }
    printf("%zu nodes, %zu bytes\n", nodes, bytes);
    return 0;
}
