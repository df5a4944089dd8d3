#pragma once

// The choices of the code editor's method popup: the function definitions
// or the include directives of the editor's document, collected once
// through the code index (include lines by a line scan when the document
// has no translation unit), narrowed by a lower-cased substring. While the
// index is busy the collection waits for a later collect().

#include "gui/widgets/ChoiceNarrowingWidget.h"

#include <QList>
#include <QPointer>
#include <QString>

class CodeEdit;

class MethodMatcher : public MatchIterator {
public:
    struct Candidate {
        QString lineText;
        QString name;
        QString label;
        QString scope;
        int line = 0;
    };

    MethodMatcher(bool functions, CodeEdit* editor);
    ~MethodMatcher() override;

    QList<MatchEntry> match(const QString& text) override;

    // True while the code index was busy when the candidates were to be
    // collected; collect() tries again and answers whether it is done.
    bool isWaiting() const { return m_waiting; }
    bool collect();

    const QList<Candidate>& candidates() const { return m_candidates; }
    bool functions() const { return m_functions; }

private:
    void collectFromIndex();
    void collectIncludeLines();

    QPointer<CodeEdit> m_editor;
    bool m_functions;
    bool m_waiting = false;
    QList<Candidate> m_candidates;
};
