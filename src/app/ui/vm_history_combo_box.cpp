/*
 * An editable combo box that keeps a search history as its item list and remembers where the user
 * left the caret. History and SetHistory read and replace the list, capped at MaxHistoryLength,
 * while keeping the typed text. LoadFrom and SaveTo move the list through an ini file. An event
 * filter on the line edit records the caret for InsertAtRememberedCaret.
 */
#include "app/ui/vm_history_combo_box.h"

#include "core/search/find_options.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>

TVMHistoryComboBox::TVMHistoryComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Pressing Enter leaves the list alone; items come only through AddToList and SetHistory.
    setInsertPolicy(QComboBox::NoInsert);
    // Completion from the history would replace what the user types in a search box.
    setCompleter(nullptr);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    lineEdit()->installEventFilter(this);
}

void TVMHistoryComboBox::AddToList(const QString& item)
{
    QStringList items = History();
    const QString text = currentText();
    AddToHistory(items, item, MaxHistoryLength);
    SetHistory(items);
    setEditText(text);
}

QStringList TVMHistoryComboBox::History() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TVMHistoryComboBox::SetHistory(const QStringList& items)
{
    const QString text = currentText();
    // Blocks the combo's signals, so clearing and refilling report no index or text changes to
    // listeners.
    const QSignalBlocker block(this);
    clear();
    addItems(items.mid(0, MaxHistoryLength));
    // No item is selected, and the text that clear wiped is put back.
    setCurrentIndex(-1);
    setEditText(text);
}

void TVMHistoryComboBox::LoadFrom(const TMemIniFile& ini, const QString& section)
{
    SetHistory(ReadHistory(ini, section, MaxHistoryLength));
}

void TVMHistoryComboBox::SaveTo(TMemIniFile& ini, const QString& section) const
{
    WriteHistory(ini, section, History(), MaxHistoryLength);
}

void TVMHistoryComboBox::InsertAtRememberedCaret(const QString& text)
{
    QLineEdit* edit = lineEdit();
    QString current = edit->text();
    // A caret beyond the text inserts at the start. Example: with text "abc", a remembered 5
    // inserts at 0; a remembered 1 with "xy" gives "axybc" and caret 3.
    const int at = FRememberedCaret > current.size() ? 0 : FRememberedCaret;
    current.insert(at, text);
    edit->setText(current);
    edit->deselect();
    edit->setCursorPosition(at + int(text.size()));
    FRememberedCaret = at + int(text.size());
    setFocus();
}

void TVMHistoryComboBox::FitDropDownWidth()
{
    int widest = 0;
    const QFontMetrics metrics = view()->fontMetrics();
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // Lets the list grow past the combo for long entries, with 60 pixels added to the widest text.
    view()->setMinimumWidth(std::max(width(), widest + 60));
}

bool TVMHistoryComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease ||
                                  event->type() == QEvent::KeyPress))
        FRememberedCaret = lineEdit()->cursorPosition();
    return QComboBox::eventFilter(watched, event);
}
