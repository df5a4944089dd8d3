#pragma once

// BaseValidator: an integer validator in a number base; SpinBox: a spin box
// that shows its value in a number base, with "0x" in front in base 16.

#include <QIntValidator>
#include <QSpinBox>

class BaseValidator : public QIntValidator {
    Q_OBJECT
public:
    // A base outside 2 to 36 becomes 16; the range is the whole int32 range.
    BaseValidator(QObject* parent = nullptr, const char* name = nullptr, int base = 16);
    ~BaseValidator() override;

    int base() const { return m_base; }
    void setBase(int base);

    // Empty or a lone sign: Intermediate; not an integer in the base (an
    // optional sign, in base 16 an optional "0x", then digits): Invalid;
    // outside bottom()..top(): Intermediate; else Acceptable.
    State validate(QString& input, int& pos) const override;

private:
    int m_base = 16;
};

class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    SpinBox(int minimum, int maximum, int step = 1, QWidget* parent = nullptr, const char* name = nullptr,
            int base = 10);
    ~SpinBox() override;

    int base() const { return m_base; }
    // A base outside 2 to 36 becomes 16; the prefix becomes "0x" for base 16
    // and empty for any other.
    void setBase(int base);

private:
    int m_base = 10;
};
