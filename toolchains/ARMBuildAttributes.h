#pragma once

// Locates the ARM build-attributes section of an ARM ELF image of either byte
// order, read through ElfFile.

#include <QByteArray>
#include <QString>

struct ARMAttributesSection {
    QByteArray bytes;
    bool bigEndian = false;
};

// False with a message when the image is no ARM ELF file, is damaged, or has
// no section of type SHT_ARM_ATTRIBUTES (".ARM.attributes").
bool findARMAttributesSection(const QByteArray& image, ARMAttributesSection& section, QString& error);
