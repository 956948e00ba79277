/*
 * Reads and writes the flags of the "MessageBox" section that decide whether a confirmation is
 * shown. A confirmation is shown unless its key reads as false. Choosing to hide one writes false
 * to the settings file at once, through a one-key open-change-write.
 */
#include "core/settings/message_box_keys.h"

QStringList MessageBoxKeys()
{
    return {QStringLiteral("ConfirmAnsiEnconding"),     QStringLiteral("ConfirmAnsiWith2ByteSave"),
            QStringLiteral("ConfirmBinarySave"),        QStringLiteral("ConfirmOpenWithSave"),
            QStringLiteral("ConfirmReplaceAll"),        QStringLiteral("ConfirmRunMacro"),
            QStringLiteral("ConfirmSaveAll"),           QStringLiteral("ConfirmSetRightLine"),
            QStringLiteral("ConfirmSnippetOrdering"),   QStringLiteral("ConfirmTemplateOverwrite"),
            QStringLiteral("ConfirmToolSave"),          QStringLiteral("ConfirmWrapReplaceAll")};
}

bool MessageBoxEnabled(const TMemIniFile& ini, const QString& key)
{
    return ini.ReadBool(QLatin1String(MessageBoxSection), key, true);
}

bool MessageBoxEnabled(const QString& settingsFile, const QString& key)
{
    // The whole file is read for one key. A missing file reads as an empty store, so the answer is
    // true.
    return MessageBoxEnabled(TMemIniFile(settingsFile), key);
}

bool RememberMessageBoxChoice(const QString& settingsFile, const QString& key, bool dontShowAgain, bool proceeded,
                              QString* error)
{
    // Unless the box was checked and the proceed button chosen, nothing is written. Cancelling
    // with the box checked leaves the confirmation on.
    if (!dontShowAgain || !proceeded)
        return true;
    return TMemIniFile::WriteSingleBool(settingsFile, QLatin1String(MessageBoxSection), key, false, error);
}
