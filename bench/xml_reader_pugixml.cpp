// Reads an XML file with pugixml and visits every node: prints the number of
// nodes and the bytes of their names, attributes and texts. The anchor of the
// own reader's program, xml_reader.
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_file(argv[1], pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        fprintf(stderr, "%s:%td: %s\n", argv[1], result.offset, result.description());
        return 1;
    }
    size_t nodes = 0;
    size_t bytes = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        ++nodes;
        if (node.type() == pugi::node_element) {
            bytes += strlen(node.name());
            for (pugi::xml_attribute attribute : node.attributes())
                bytes += strlen(attribute.name()) + strlen(attribute.value());
        } else if (node.type() == pugi::node_pcdata) {
            bytes += strlen(node.value());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    printf("%zu nodes, %zu bytes\n", nodes, bytes);
    return 0;
}
