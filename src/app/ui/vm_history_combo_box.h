// TVMHistoryComboBox: a text box with a most-recent-first history kept in the settings file.
#pragma once

#include <QComboBox>
#include <QStringList>

class TMemIniFile;

// An editable combo box whose items are the history. It remembers where the caret of its text was
// after the last key press or mouse release, so that a menu can insert text there later.
class TVMHistoryComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TVMHistoryComboBox(QWidget* parent = nullptr);

    QString Key;              // where a registry-based history would live; not used
    int MaxHistoryLength = 9;
    int RootKey = 2;

    // Puts item at the top of the history (see AddToHistory); the edit text stays as it is.
    void AddToList(const QString& item);
    QStringList History() const;
    void SetHistory(const QStringList& items);
    // Reads and writes the history as keys "H0", "H1", ... of a settings section.
    void LoadFrom(const TMemIniFile& ini, const QString& section);
    void SaveTo(TMemIniFile& ini, const QString& section) const;

    // The caret position of the edit field remembered after the last key press or mouse release.
    int RememberedCaret() const { return FRememberedCaret; }
    // Inserts text at the remembered caret (position 0 when that lies beyond the text) and leaves
    // the caret after it with nothing selected.
    void InsertAtRememberedCaret(const QString& text);
    // Makes the drop-down list wide enough for the widest entry.
    void FitDropDownWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FRememberedCaret = 0;
};
