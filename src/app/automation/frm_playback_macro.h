// The "Playback Macro" dialog: the list of saved macros (and the temporary one), how often to
// run the chosen one, and the list's own commands: information, editing the description and
// name, deleting, and opening the macros folder.
#pragma once

#include "core/automation/macro_file.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

// How often a macro runs.
enum TMacroRepeat { mrOnce = 0, mrUntilEnd = 1, mrCount = 2 };

class TFrmPlaybackMacro : public QDialog
{
    Q_OBJECT
public:
    TFrmPlaybackMacro(const QString& macrosFolder, const QList<TMacroClassInfo>& entries, QWidget* parent);

    const QList<TMacroClassInfo>& Entries() const { return FEntries; }
    // The chosen row, -1 for none.
    int Selected() const;
    void SetSelected(int row);
    TMacroRepeat Repeat() const;
    void SetRepeat(TMacroRepeat repeat);
    // The "Specified number:" value (1 to 9999).
    int RepeatCount() const;
    void SetRepeatCount(int count);

    // What "&Run" does: with a row chosen, and after the confirmation when the macro would run
    // more than once; false keeps the dialog open.
    bool TryRun();
    // The commands of the list's menu, on a row.
    void ShowInformation(int row);
    void EditDescription(int row);
    void DeleteMacro(int row);
    void OrganizeMacros();

    // The texts a row shows: its title and its description as drawn (cut to 54 characters).
    static QString ShownDescription(const QString& description);

    // Shows the dialog modally, or lets the test responder answer: true for Run.
    bool Run();
    using TResponder = std::function<bool(TFrmPlaybackMacro& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    void ListMenu(const QPoint& pos);
    void RefreshRow(int row);
    void UpdateButtons();

    QString FFolder;
    QList<TMacroClassInfo> FEntries;
    QListWidget* FList;
    QRadioButton* FOnce;
    QRadioButton* FUntilEnd;
    QRadioButton* FSpecified;
    QSpinBox* FCount;
    QPushButton* FRun;
};
