/*
 * Routes every event through notify inside a try block, so an exception escaping a handler reaches
 * HandleException instead of ending the program. HandleException runs the hook set by
 * SetBeforeErrorDialog and clears override cursors. It then asks through the dialog service:
 * regular-expression errors get a dialog offering help, anything else a dialog to continue or
 * terminate. The error text names the exception's demangled class.
 */
#include "app/ui/quillory_application.h"

#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"
#include "core/search/reg_expr_error.h"

#include <QClipboard>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

std::function<void()>& BeforeErrorDialog()
{
    static std::function<void()> hook;
    return hook;
}

QString ClassName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, freed here by std::free; when demangling fails,
    // the mangled name is shown.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

enum { ebHelp = 100, ebOK, ebContinue, ebTerminate };

} // namespace

TQuilloryApplication::TQuilloryApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TQuilloryApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        // Exceptions not derived from std::exception are reported as an unknown runtime error.
        HandleException(std::runtime_error("Unknown error"));
    }
    // Reached only after an exception, so the event counts as not handled.
    return false;
}

QString TQuilloryApplication::ErrorDescription(const std::exception& error)
{
    return QStringLiteral("An unhandled exception has occurred:\r\nClass : ") + ClassName(error)
           + QStringLiteral("\r\n") + QString::fromUtf8(error.what());
}

void TQuilloryApplication::SetBeforeErrorDialog(std::function<void()> hook)
{
    BeforeErrorDialog() = std::move(hook);
}

void TQuilloryApplication::HandleException(const std::exception& error)
{
    if (BeforeErrorDialog())
        BeforeErrorDialog()();
    // Override cursors stack, so each one pushed is popped before the dialog appears.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    if (dynamic_cast<const ERegExprError*>(&error)) {
        TTaskDialogInfo spec;
        spec.Icon = tiError;
        spec.MainText = QStringLiteral("There is a problem with your regular expression");
        spec.Content = QString::fromUtf8(error.what());
        spec.Buttons = {{ebHelp, QStringLiteral("&Help on Regular Expressions"), {}},
                        {ebOK, QStringLiteral("&OK"), {}}};
        spec.DefaultButton = ebOK;
        if (TDialogService::Ask(spec).Button == ebHelp) {
            ShowHelp(QStringLiteral("RegularExpressions.htm"));
        }
        return;
    }

    const QString description = ErrorDescription(error);
    TTaskDialogInfo spec;
    spec.Icon = tiError;
    spec.MainText = QStringLiteral("Quillory encountered a problem. We are sorry for this inconvenience");
    spec.Content = description
                   + QStringLiteral("\r\n\r\nClick continue and Quillory will ignore this error and attempt to continue.");
    spec.Footer = QStringLiteral(
        "if this problem persists, copy the above exception information to the clipboard and contact Velmora Software");
    spec.Buttons = {{ebContinue, QStringLiteral("&Continue"), {}},
                    {ebTerminate, QStringLiteral("&Terminate Quillory"), {}}};
    // Closing the dialog without a button counts as Continue.
    spec.CancelButton = ebContinue;
    spec.CheckBoxText = QStringLiteral("Copy error to the clipboard");
    const TTaskDialogResult answer = TDialogService::Ask(spec);
    // _Exit ends the process at once, without running destructors or atexit handlers.
    if (answer.Button == ebTerminate)
        std::_Exit(0);
    // Copies only on Continue, since Terminate never returns here.
    if (answer.Checked)
        QGuiApplication::clipboard()->setText(description);
}
