#include "CorePeripheralsTable.h"

#include "CorePeripherals.h"
#include "SVDFile.h"

namespace {

QString fixedAddressText(uint32_t address)
{
    return QString::asprintf("0x%08X", address);
}

const QString kReadOnly = QStringLiteral("ReadOnly");

} // namespace

unsigned coreKind(int coreNumber, bool cortexM0Plus)
{
    switch (coreNumber) {
    case 0:
        return cortexM0Plus ? CoreM0Plus : CoreM0;
    case 3:
        return CoreM3;
    case 4:
        return CoreM4;
    case 7:
        return CoreM7;
    case 23:
        return CoreM23;
    case 33:
        return CoreM33;
    default:
        return coreNumber >= 4 ? (CoreM3 | CoreLazyStateFaults) : CoreM3;
    }
}

bool hasSecurityExtension(int coreNumber)
{
    return coreNumber == 23 || coreNumber == 33;
}

int priorityFieldWidth(int priorityBits)
{
    return priorityBits >= 1 && priorityBits <= 8 ? priorityBits : 8;
}

QString addressText(uint32_t address, bool nonSecure)
{
    if (nonSecure)
        address |= kNonSecureOffset;
    return QStringLiteral("0x") + QString::number(address, 16);
}

void addCoreGroup(SVDFile* document, const CoreGroup& group, unsigned kind, int priorityBits, bool nonSecure)
{
    MemoryMapElement* root = document->rootElement();
    if (!root)
        return;
    const QString suffix = nonSecure ? QStringLiteral("_NS") : QString();
    const int priorityWidth = priorityFieldWidth(priorityBits);
    const QString priorityWidthText = QString::number(priorityWidth);

    const QString groupStart =
        group.fixedAddress ? fixedAddressText(group.address) : addressText(group.address, nonSecure);
    MemoryMapElement* groupElement = document->addRegisterGroup(
        root, groupStart, QString(), QLatin1String(group.name) + suffix, QLatin1String(group.description));

    MemoryMapElement* registerElement = nullptr;
    unsigned registerCores = 0;
    for (size_t i = 0; i < group.rowCount; ++i) {
        const CoreRow& row = group.rows[i];
        if (row.type == CoreRow::Register) {
            registerElement = nullptr;
            registerCores = row.cores;
            if (!(row.cores & kind) || (nonSecure && (row.flags & (RowSecureOnly | RowFixedAddress))))
                continue;
            const QString start =
                (row.flags & RowFixedAddress) ? fixedAddressText(row.value) : addressText(row.value, nonSecure);
            registerElement =
                document->addRegister(groupElement, start, row.size ? QString::number(row.size) : QString(),
                                      (row.flags & RowReadOnly) ? kReadOnly : QString(),
                                      QLatin1String(row.name) + suffix, QLatin1String(row.description));
            continue;
        }
        if (!registerElement || !((row.cores ? row.cores : registerCores) & kind))
            continue;
        int start = static_cast<int>(row.value);
        QString width = QString::number(row.size);
        if (row.type == CoreRow::PriorityField) {
            start = 8 * (static_cast<int>(row.value) % 4 + 1) - priorityWidth;
            width = priorityWidthText;
        }
        document->addBitField(registerElement, QString::number(start), width, QLatin1String(row.name),
                              QLatin1String(row.description));
    }
}
