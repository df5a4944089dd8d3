#pragma once

// What the tokenizers read of the environment settings: whether spelling is
// checked now, and the comment tag words, read once per process.

#include <QStringList>

// The settings store exists and "Text Editor/Spell Checking" is on.
bool spellCheckingEnabled();

// The words of "Text Editor/FIXME Tags", "Text Editor/ATTENTION Tags" and
// "Text Editor/LINT Tags" (their defaults when empty), read at the first call;
// all empty when the settings store does not exist then.
struct CommentTags {
    QStringList fixme;
    QStringList attention;
    QStringList lint;
};
const CommentTags& commentTags();
// The next commentTags() reads the settings again.
void forgetCommentTags();
