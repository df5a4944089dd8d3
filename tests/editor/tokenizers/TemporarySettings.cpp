/*
 * Construction redirects the root directory and publishes a fresh store; destruction undoes both.
 * The setters write to the store but leave tags already read in place.
 */
#include "TemporarySettings.h"

#include "editor/tokenizers/TokenizerSettings.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"

TemporarySettings::TemporarySettings() : m_savedRoot(cachedRootUserDir())
{
    // Redirected before the store exists, so the store never sees the earlier root through this
    // cache.
    cachedRootUserDir() = m_root.path();
    m_settings = std::make_unique<EnvironmentSettings>(false);
    m_settings->setSavingEnabled(false);
    setEnvironmentSettings(m_settings.get());
    m_settings->initialize();
    forgetCommentTags();
}

TemporarySettings::~TemporarySettings()
{
    // Cleared before the store is destroyed, so the published pointer never dangles.
    setEnvironmentSettings(nullptr);
    m_settings.reset();
    cachedRootUserDir() = m_savedRoot;
    forgetCommentTags();
}

void TemporarySettings::setSpellChecking(bool on)
{
    m_settings->textEditorSpellChecking->setValue(on ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void TemporarySettings::setCommentTags(const QString& fixme, const QString& attention, const QString& lint)
{
    m_settings->textEditorFIXMETags->setValue(fixme);
    m_settings->textEditorATTENTIONTags->setValue(attention);
    m_settings->textEditorLINTTags->setValue(lint);
}
