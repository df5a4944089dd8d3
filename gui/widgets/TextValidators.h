#pragma once

// Input validators of line edits and editable combo boxes: hexadecimal byte
// strings with and without a "0x" prefix, application identifiers of up to
// 16 bytes, Java class names and file names.

#include <QValidator>

// Hex digits and white space, upper-cased while validating; with a byte limit
// (-1: none) more bytes are Invalid. fixup groups the digits in pairs.
class HexValidator : public QValidator {
    Q_OBJECT
public:
    explicit HexValidator(QObject* parent, int limit = -1);
    State validate(QString& text, int& cursor) const override;
    void fixup(QString& text) const override;
    int byteLimit() const { return limit; }

private:
    int limit;
};

// An application identifier: at most 16 bytes of hex digits.
class AIDValidator : public HexValidator {
    Q_OBJECT
public:
    explicit AIDValidator(QObject* parent);
};

// Hex digits with an optional "0x" prefix, which validating writes with a
// lower-case "x".
class PrefixedHexValidator : public QValidator {
    Q_OBJECT
public:
    explicit PrefixedHexValidator(QObject* parent, int limit = -1);
    State validate(QString& text, int& cursor) const override;
    void fixup(QString& text) const override;
    int byteLimit() const { return limit; }

private:
    int limit;
};

// Mode 0: a simple name; 1: one or more dot-separated names; any other mode:
// a qualified name of at least two parts.
class JavaClassNameValidator : public QValidator {
    Q_OBJECT
public:
    JavaClassNameValidator(QObject* parent, const char* name, int mode);
    State validate(QString& text, int& cursor) const override;
    void setMode(int value) { mode = value; }
    int validationMode() const { return mode; }

private:
    int mode;
};

// Letters, digits, "_", " ", "." and "-"; blank text, "." and ".." are
// Intermediate.
class FileNameValidator : public QValidator {
    Q_OBJECT
public:
    FileNameValidator(QObject* parent, const char* name);
    State validate(QString& text, int& cursor) const override;
};

// One of Java's 47 reserved words, exact and case-sensitive.
bool isJavaKeyword(const QString& word);
bool isFileNameCharacter(QChar c);
