#pragma once

// PunctuationProvider: how names are quoted and texts joined by a dash in the
// messages the system composes, in plain ASCII or typographic style.

#include <QString>

class PunctuationProvider {
public:
    // style: 0 plain punctuation, any other value typographic.
    constexpr explicit PunctuationProvider(int style = 0) : typographic(style) {}
    virtual ~PunctuationProvider() = default;
    PunctuationProvider(const PunctuationProvider&) = default;
    PunctuationProvider& operator=(const PunctuationProvider&) = default;

    void setTypographic(int flag) { typographic = flag; }

    // The composites reach the primitives virtually, so a subclass that
    // redefines a primitive changes them too.
    virtual QString openSingleQuote() const;
    virtual QString closeSingleQuote() const;
    virtual QString openQuote() const;
    virtual QString closeQuote() const;
    virtual QString dash() const;
    virtual QString doubleQuoted(const QString& text) const;
    virtual QString singleQuoted(const QString& text) const;
    virtual QString dashJoined(const QString& first, const QString& second) const;
    // Names in messages: the single-quoted text.
    virtual QString quoted(const QString& text) const;

    int typographic;
};

// The process-wide provider, typographic from start-up and never switched.
extern PunctuationProvider& g_punctuationProvider;
