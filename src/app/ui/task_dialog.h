// Every question and message the program shows goes through one dialog service, so that
// tests can answer it without a window ever appearing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum TTaskIcon { tiNone, tiInformation, tiWarning, tiError, tiQuestion };

struct TTaskDialogButton
{
    int Id = 0;          // what Ask returns when this button is chosen
    QString Caption;     // with "&" before the access key
    QString Note;        // second line of a command-link button
};

// One question: the parts of a task dialog.
struct TTaskDialogInfo
{
    QString Title = QStringLiteral("Quillory");
    QString MainText;
    QString Content;
    QString Footer;
    TTaskIcon Icon = tiNone;
    QList<TTaskDialogButton> Buttons; // shown in order; the first is the proceed button
    bool CommandLinks = false;        // large buttons with notes instead of a button row
    int DefaultButton = 0;            // Id of the default button, 0 for the first
    int CancelButton = 0;             // Id returned when the dialog is closed; 0 for the last button
    QString CheckBoxText;
    bool CheckBoxChecked = false;
    // A key of settings section "MessageBox": when it holds false the question is not shown
    // and the first button is the answer; checking the box and choosing the first button
    // writes it.
    QString DontShowKey;
    // An input box: a one-line text field under the texts, prefilled with InputText; the answer
    // comes back in the result's Text.
    bool Input = false;
    QString InputText;
    bool InputMasked = false;  // the text typed is shown as dots (a password)
};

struct TTaskDialogResult
{
    int Button = 0;
    bool Checked = false;
    bool Shown = true;   // false when a "Don't show this message again" key answered it
    QString Text;        // the input box's text
};

// A file dialog: open (one or many files) or save.
struct TFileDialogInfo
{
    QString Title;
    QString Folder;
    QString FileName;            // proposed name (save) or preselected name
    // The file-type entries as the user reads them, "Text files (*.txt *.log)": the patterns in
    // the parentheses choose the files listed, and "*.*" lists every file.
    QStringList Filters;
    int FilterIndex = 0;
    bool Save = false;
    bool MultiSelect = false;
    QString DefaultSuffix;       // added to a typed name without extension
    QStringList Places;          // folders offered beside the file list
    bool Directory = false;      // asks for a folder instead of files
    // What a saved file is written with: an encoding list and a line-break list under the file
    // types, each starting on its entry Encoding or LineBreak. An empty list is not shown.
    QStringList Encodings;
    int Encoding = 0;
    QStringList LineBreaks;
    int LineBreak = 0;
};

struct TFileDialogResult
{
    bool Accepted = false;
    QStringList Files;
    int FilterIndex = 0;
    // The entries chosen in the encoding and line-break lists; -1 when a list was not shown, or
    // when a test's answer leaves the entry the dialog started on.
    int Encoding = -1;
    int LineBreak = -1;
};

// The answer of a find question: what to look for and how.
struct TFindQuestionResult
{
    QString Text;
    bool WholeWord = false;
    bool MatchCase = false;
    bool Forward = true; // "&Down"
};

// A find question: "Fi&nd what:" prefilled with Proposed.Text, "Match &whole word only",
// "Match &case", "&Up" / "&Down" as proposed, "&Find Next" and "Cancel". It stays open until it is
// cancelled; every "&Find Next" hands the dialog's answer at that moment to the find handler.
struct TFindQuestionInfo
{
    QString Title = QStringLiteral("Find");
    TFindQuestionResult Proposed;
};

// Button ids shared by simple questions.
enum TTaskButtonId { tbOK = 1, tbCancel = 2, tbYes = 6, tbNo = 7 };

// The one service all dialogs go through.
class TDialogService
{
public:
    using TResponder = std::function<TTaskDialogResult(const TTaskDialogInfo&)>;
    // Where the "MessageBox" keys are kept: a callback that reads a key (true = show) and
    // one that writes it as false. Without them every question is shown.
    using TKeyReader = std::function<bool(const QString& key)>;
    using TKeyWriter = std::function<void(const QString& key)>;

    // Shows the question modally (or hands it to the test responder) and returns the answer.
    static TTaskDialogResult Ask(const TTaskDialogInfo& spec, QWidget* parent = nullptr);

    // A message with one "&OK" button.
    static void ShowMessage(TTaskIcon icon, const QString& mainText, const QString& content = QString(),
                            QWidget* parent = nullptr);

    // A Yes/No question; returns true for Yes.
    static bool Confirm(const QString& mainText, const QString& content = QString(), QWidget* parent = nullptr);

    // An input box titled title with a prompt, "&OK" and "&Cancel"; false when cancelled.
    static bool InputQuery(const QString& title, const QString& prompt, QString& value, QWidget* parent = nullptr);

    // A file dialog (or the test's answer to it).
    static TFileDialogResult AskFile(const TFileDialogInfo& spec, QWidget* parent = nullptr);
    using TFileResponder = std::function<TFileDialogResult(const TFileDialogInfo&)>;
    static void SetFileResponder(TFileResponder responder);

    // A find question (or the test's answers to it): findNext runs once for each "&Find Next",
    // while the dialog is open; AskFind returns when the dialog is closed.
    using TFindHandler = std::function<void(const TFindQuestionResult& answer)>;
    static void AskFind(const TFindQuestionInfo& spec, const TFindHandler& findNext, QWidget* parent = nullptr);
    // A test's find responder plays the user: it calls findNext for each "&Find Next" it presses
    // and returns to cancel the dialog. nullptr restores the window.
    using TFindResponder = std::function<void(const TFindQuestionInfo& spec, const TFindHandler& findNext)>;
    static void SetFindResponder(TFindResponder responder);

    // Tests answer every dialog through this instead of a window; pass nullptr to restore.
    static void SetResponder(TResponder responder);
    static bool HasResponder();

    static void SetSuppressionStore(TKeyReader reader, TKeyWriter writer);
    // Runs before any question is shown (or handed to a test's responder): the start-up window
    // closes, so that no dialog opens behind it.
    static void SetBeforeShow(std::function<void()> hook);
    // Dialogs of their own call this before they show (or are handed to a test's responder).
    static void PrepareToShow();
};
