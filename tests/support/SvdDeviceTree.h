/*
 * The conversion is one pass that appends text while it walks the peripherals and their registers.
 * Only a file that does not load gives an empty result; a missing element reads as empty text or
 * as 0, and without peripherals the tree holds just the root's properties.
 */
#pragma once

// A device-tree source made from a CMSIS-SVD file, for the device-tree
// outline's tests and benchmark: dtc compiles it, fdtget reads it back.

#include "base/XMLDocument.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cctype>

// A device tree of the SVD's peripherals: one node per peripheral with its
// base address, a child per register, and string, cell and byte-string
// properties.
inline QByteArray deviceTreeFromSvd(const QString& svd)
{
    XMLDocument document(1);
    if (!document.load(svd.toLocal8Bit().constData()))
        return QByteArray();
    // Accepts a null node, so lookups can be chained without checks in between.
    const auto child = [](const XMLNode* node, const char* name) -> const XMLElement* {
        for (const XMLNode* c = node ? node->firstChild() : nullptr; c; c = c->nextSibling())
            if (auto* e = dynamic_cast<const XMLElement*>(c); e && qstrcmp(e->name(), name) == 0)
                return e;
        return nullptr;
    };
    const auto textOf = [&child](const XMLNode* node, const char* name) {
        const XMLElement* e = child(node, name);
        auto* data = e ? dynamic_cast<const XMLData*>(e->firstChild()) : nullptr;
        return data ? QByteArray(data->text()).trimmed() : QByteArray();
    };
    // Makes a name usable as node name and label: "GPIO[A]" becomes "gpio_a_".
    const auto nodeName = [](QByteArray name) {
        name = name.toLower();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
                c = '_';
        return name;
    };
    QByteArray dts = "/dts-v1/;\n/ {\n\t#address-cells = <1>;\n\t#size-cells = <1>;\n\tmodel = \"corpus {svd}\";\n";
    const XMLElement* peripherals = child(document.root(), "peripherals");
    for (const XMLNode* p = peripherals ? peripherals->firstChild() : nullptr; p; p = p->nextSibling()) {
        auto* peripheral = dynamic_cast<const XMLElement*>(p);
        if (!peripheral)
            continue;
        const QByteArray name = nodeName(textOf(peripheral, "name"));
        // Base 0 reads both "0x40021000" and decimal text. With the name RCC that address gives
        // the node "p_rcc: rcc@40021000".
        const quint32 base = textOf(peripheral, "baseAddress").toUInt(nullptr, 0);
        const QByteArray hex = QByteArray::number(base, 16);
        dts += "\tp_" + name + ": " + name + "@" + hex + " {\n";
        dts += "\t\t#address-cells = <1>;\n\t\t#size-cells = <1>;\n";
        dts += "\t\tcompatible = \"corpus," + name + "\";\n";
        dts += "\t\treg = <0x" + hex + " 0x400>;\n";
        // The last byte is the top byte of the address, padded because a byte string takes two hex
        // digits per byte: 0x5000000 gives 05.
        dts += "\t\tid = [01 02 " + QByteArray::number(base >> 24, 16).rightJustified(2, '0') + "];\n";
        // Sibling nodes must differ in name and unit address, or dtc rejects the source. The same
        // name at another offset is kept.
        QSet<QByteArray> seen;
        // Starts at the first register and takes the element siblings after it, whatever their
        // names. A peripheral without registers gets no child nodes.
        for (const XMLNode* r = child(child(peripheral, "registers"), "register"); r; r = r->nextSibling()) {
            if (!dynamic_cast<const XMLElement*>(r))
                continue;
            const QByteArray reg = nodeName(textOf(r, "name"));
            const QByteArray offset = QByteArray::number(textOf(r, "addressOffset").toUInt(nullptr, 0), 16);
            if (reg.isEmpty() || seen.contains(reg + "@" + offset))
                continue;
            seen.insert(reg + "@" + offset);
            dts += "\t\t" + reg + "@" + offset + " {\n\t\t\treg = <0x" + offset + " 0x4>;\n\t\t\tlabel = \"" + reg +
                   "\";\n\t\t};\n";
        }
        dts += "\t};\n";
    }
    return dts + "};\n";
}
