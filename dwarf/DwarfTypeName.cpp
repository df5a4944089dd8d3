#include "DwarfFile.h"

#include "DwarfConstants.h"

namespace {

// Types followed from one name, in depth and in all: a damaged file can make
// a type its own target, or a function type each of its parameters.
const int kMaxTypeNameNesting = 64;
const int kMaxTypeNameSteps = 4096;

} // namespace

QString DwarfFile::typeName(DwarfDebuggingInformationEntry* type, int depth) const
{
    int steps = kMaxTypeNameSteps;
    return typeNameAt(type, depth, 0, steps);
}

QString DwarfFile::typeNameAt(DwarfDebuggingInformationEntry* type, int depth, int nesting, int& steps) const
{
    if (!type || nesting >= kMaxTypeNameNesting || --steps < 0)
        return QString();
    // The text of the type the entry's DW_AT_type designates; empty when it
    // does not resolve, null when there is no DW_AT_type.
    auto target = [&](DwarfDebuggingInformationEntry* entry) -> QString {
        DwarfAttributeValue value;
        if (!entry->ownAttribute(DW_AT_type, value))
            return QString();
        const QString text = typeNameAt(resolveTypeReference(value, depth), depth, nesting + 1, steps);
        return text.isNull() ? QStringLiteral("") : text;
    };
    auto named = [&](const char* unnamed) {
        const QString name = type->name();
        return name.isEmpty() ? QString::fromLatin1(unnamed) : name;
    };
    switch (type->tag) {
    case DW_TAG_array_type: {
        const QString element = target(type);
        return element.isNull() ? QString() : element + QStringLiteral("[]");
    }
    case DW_TAG_class_type:
        return named("class");
    case DW_TAG_enumeration_type:
        return named("enum");
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type: {
        const QString pointee = target(type);
        return pointee.isNull() ? QStringLiteral("void *") : pointee + QStringLiteral("*");
    }
    case DW_TAG_structure_type:
        return named("struct");
    case DW_TAG_subroutine_type:
    case DW_TAG_subprogram: {
        const QString result = target(type);
        QString text = (result.isNull() ? QStringLiteral("void") : result) + QStringLiteral("(");
        bool first = true;
        for (DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling) {
            DwarfAttributeValue value;
            if (child->tag != DW_TAG_formal_parameter || !child->ownAttribute(DW_AT_type, value))
                continue;
            if (!first)
                text += QStringLiteral(", ");
            first = false;
            text += target(child);
        }
        return text + QStringLiteral(")");
    }
    case DW_TAG_typedef:
        return type->name();
    case DW_TAG_union_type:
        return named("union");
    case DW_TAG_base_type:
        return named("void");
    case DW_TAG_const_type: {
        const QString inner = target(type);
        return QStringLiteral("const ") + (inner.isNull() ? QStringLiteral("void") : inner);
    }
    case DW_TAG_volatile_type: {
        const QString inner = target(type);
        return QStringLiteral("volatile ") + (inner.isNull() ? QStringLiteral("void") : inner);
    }
    default:
        return QString();
    }
}
