#include "JavaScriptVariableView.h"

#include "dwarf/expression/ExpressionValue.h"

QVariant QVariantBuilder::Record::variant() const
{
    switch (kind) {
    case List:
        return QVariant(list);
    case Map:
        return QVariant(map);
    default:
        return scalar;
    }
}

void QVariantBuilder::reset()
{
    records.clear();
    complete = false;
}

QVariant QVariantBuilder::result() const
{
    return records.empty() ? QVariant() : records.back().variant();
}

QVariant QVariantBuilder::toVariant(const ExpressionValue& value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return QVariant(value.boolValue());
    case ExpressionValue::Signed:
        return QVariant(qlonglong(value.toLong()));
    case ExpressionValue::Unsigned:
        return QVariant(qulonglong(value.rawBits()));
    case ExpressionValue::Floating:
        return QVariant(value.toDouble());
    case ExpressionValue::String:
        return QVariant(value.text());
    default:
        return QVariant();
    }
}

bool QVariantBuilder::add(const QString& name, const QVariant& value, QString& key, int& index)
{
    key = QString();
    index = -1;
    if (complete)
        return false;
    if (records.empty()) {
        records.push_back(Record{0, Record::Scalar, value, {}, {}, QString(), -1});
        return true;
    }
    Record& parent = records.back();
    if (parent.kind == Record::List) {
        index = parent.list.size();
        parent.list.append(value);
    } else {
        parent.map.insert(name, value);
        key = name;
    }
    ++parent.count;
    return true;
}

VariableListBuilder::Handle QVariantBuilder::openContainer(const QString& name, Record::Kind kind)
{
    QString key;
    int index = -1;
    const QVariant empty = kind == Record::List ? QVariant(QVariantList()) : QVariant(QVariantMap());
    if (!add(name, empty, key, index))
        return nullptr;
    records.push_back(Record{0, kind, QVariant(), {}, {}, key, index});
    return reinterpret_cast<Handle>(records.size());
}

void QVariantBuilder::closeContainer()
{
    if (complete || records.size() < 2)
        return;
    const QVariant finished = records.back().variant();
    const QString key = records.back().key;
    const int index = records.back().index;
    records.pop_back();
    Record& parent = records.back();
    if (records.size() == 1) {
        // The result's own record.
        parent.scalar = finished;
        complete = true;
    } else if (parent.kind == Record::List) {
        if (index >= 0 && index < parent.list.size())
            parent.list[index] = finished;
    } else {
        parent.map.insert(key, finished);
    }
}

void QVariantBuilder::addValue(const QString& name, const QString&, const ExpressionValue& value, const QString&,
                               const QString&)
{
    QString key;
    int index = -1;
    if (add(name, toVariant(value), key, index) && records.size() == 1)
        complete = true;
}

VariableListBuilder::Handle QVariantBuilder::beginStructure(const QString& name, const QString&, const ExpressionValue&,
                                                            const QString&, const QString&, quint32)
{
    return openContainer(name, Record::Map);
}

void QVariantBuilder::endStructure(Handle)
{
    closeContainer();
}

VariableListBuilder::Handle QVariantBuilder::beginArray(const QString& name, const QString&, const ExpressionValue&,
                                                        const QString&, const QString&, quint32)
{
    return openContainer(name, Record::List);
}

void QVariantBuilder::endArray(Handle)
{
    closeContainer();
}
