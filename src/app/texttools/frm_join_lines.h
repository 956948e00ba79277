// TFrmJoinLines, the "Join Lines" dialog: the delimiter to put between joined lines, with its
// history, and whether the joined lines stay.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class TMemIniFile;
class TVMHistoryComboBox;

class TFrmJoinLines : public QDialog
{
    Q_OBJECT
public:
    // The history comes from section "JoinLineshst" of the settings.
    TFrmJoinLines(const TMemIniFile& settings, QWidget* parent);

    QString Delimiter() const;
    void SetDelimiter(const QString& delimiter);
    // "Do not delete the joined lines".
    bool KeepLines() const;
    void SetKeepLines(bool keep);
    // Adds a non-empty delimiter to the history and writes the history.
    void SaveHistory(TMemIniFile& settings) const;

    bool Run();
    using TResponder = std::function<bool(TFrmJoinLines& dialog)>;
    static void SetTestResponder(TResponder responder);

private:
    TVMHistoryComboBox* FDelimiter;
    QCheckBox* FKeep;
};
