// The application object and its one handler for errors nothing else caught.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// Catches every exception that escapes an event handler and offers to continue or to end
// the program. Regular-expression errors get a dialog of their own.
class TQuilloryApplication : public QApplication
{
    Q_OBJECT
public:
    TQuilloryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the dialog for an error and carries out the user's choice. Called from notify
    // and from the few places that catch errors themselves.
    static void HandleException(const std::exception& error);

    // Runs before the dialog: closes the splash and restores the cursor.
    static void SetBeforeErrorDialog(std::function<void()> hook);

    // The text of the error dialog's content and the part copied to the clipboard.
    static QString ErrorDescription(const std::exception& error);
};
