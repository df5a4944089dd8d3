#pragma once
// Type descriptions named by casts and sizeof: C type names, pointers and
// arrays, ad-hoc structures and register layouts. Each owns what it refers to
// and prints itself as a declaration.
#include "BaseType.h"

#include <QList>
#include <QString>

class Expression;

// char, short, int, long or long long, signed or unsigned.
class SimpleType : public BaseType {
public:
    enum Base { Char = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };

    SimpleType(qint32 givenBase, bool givenIsUnsigned) : base(givenBase), isUnsigned(givenIsUnsigned) {}
    QString declaration() const override;

    qint32 base;
    bool isUnsigned;
};

// A type the parser knows by name: a typedef, "struct tag" or a template instance.
class UserType : public BaseType {
public:
    explicit UserType(const QString& givenName) : name(givenName) {}
    QString declaration() const override;

    QString name;
};

// A structure written out member by member.
class StructType : public BaseType {
public:
    struct Member {
        QString name;
        BaseType* type;
        qint32 bitWidth;
    };

    StructType() = default;
    StructType(const StructType&) = delete;
    StructType& operator=(const StructType&) = delete;
    ~StructType() override;
    QString declaration() const override;
    // Takes ownership of the member's type.
    void addMember(const QString& name, BaseType* type, qint32 bitWidth);

    QList<Member> members;
};

// A register of a byte size with named bit fields.
class RegisterType : public BaseType {
public:
    struct Field {
        QString name;
        qint32 bitOffset;
        qint32 bitSize;
    };

    explicit RegisterType(qint32 givenSize) : size(givenSize) {}
    QString declaration() const override;

    qint32 size;
    QList<Field> fields;
};

class ArrayType : public BaseType {
public:
    // Takes ownership of both.
    ArrayType(BaseType* givenElementType, Expression* givenSize) : elementType(givenElementType), size(givenSize) {}
    ArrayType(const ArrayType&) = delete;
    ArrayType& operator=(const ArrayType&) = delete;
    ~ArrayType() override;
    QString declaration() const override;

    BaseType* elementType;
    Expression* size;
};

class PointerType : public BaseType {
public:
    // Takes ownership of the target type.
    explicit PointerType(BaseType* givenTargetType) : targetType(givenTargetType) {}
    PointerType(const PointerType&) = delete;
    PointerType& operator=(const PointerType&) = delete;
    ~PointerType() override;
    QString declaration() const override;

    BaseType* targetType;
};
