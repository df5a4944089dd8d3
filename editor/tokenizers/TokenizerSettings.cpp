/*
 * Reads the spelling switch afresh at each call, but keeps the tag words until forgetCommentTags()
 * clears the flag.
 */
#include "TokenizerSettings.h"

// The one file of the tokenizers that reads the settings store.
#include "gui/core/EnvironmentSettings.h"

namespace {

bool g_tagsRead = false;

CommentTags& tags()
{
    static CommentTags lists;
    return lists;
}

QStringList words(const EnvironmentPropertyValue* value)
{
    return value ? value->valueOrDefault(false) : QStringList();
}

} // namespace

bool spellCheckingEnabled()
{
    const EnvironmentSettings* settings = environmentSettings();
    return settings && settings->textEditorSpellChecking && settings->textEditorSpellChecking->boolValue();
}

const CommentTags& commentTags()
{
    if (!g_tagsRead) {
        // Set even when there is no settings store, so the empty lists then stay until they are
        // forgotten.
        g_tagsRead = true;
        CommentTags& lists = tags();
        if (const EnvironmentSettings* settings = environmentSettings()) {
            lists.fixme = words(settings->textEditorFIXMETags);
            lists.attention = words(settings->textEditorATTENTIONTags);
            lists.lint = words(settings->textEditorLINTTags);
        } else {
            lists = CommentTags();
        }
    }
    return tags();
}

void forgetCommentTags()
{
    // The lists themselves remain, so references handed out earlier stay valid and show the new
    // words after the next read.
    g_tagsRead = false;
}
