#pragma once

#include <QString>

namespace fw {

// What a one-line text field lets the user type, paste or drop: one line
// without control characters (a line end becomes one blank, any other
// control character is dropped); a mask gives one character per place ("#"
// a digit, "A" a letter or digit, any other character only itself) and
// bounds the length; a limit (0: none) bounds the length too. The rules
// look only at what an edit inserts: deleting is always allowed, and text
// that code set is never checked or cut.
struct TypingRules {
    QString mask;
    int limit = 0;

    // The most characters typing may bring the text to; -1 for no bound.
    // Characters are code points here, as everywhere in names: a letter
    // outside the Basic Multilingual Plane is one, kept or dropped whole.
    int MaxLength() const;
    // Whether ch may stand at place (0 the first) of the text.
    bool Admits(int place, char32_t ch) const;

    struct Result {
        QString text;
        int cursor; // just after the admitted characters, in UTF-16 units
    };
    // A user edit turned `before` into `after`, leaving the insertion point
    // at `cursor`, normally just after what it inserted. Makes the inserted
    // characters one line, then keeps those that the mask admits at the
    // places they land, as many as the bound leaves room for, and drops the
    // rest.
    Result Admit(const QString& before, const QString& after, int cursor) const;
};

} // namespace fw
