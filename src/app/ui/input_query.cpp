/*
 * Asks a one-line text question through the test responder when one is set, or else through a
 * modal input dialog over the given parent or the active window.
 */
#include "app/ui/input_query.h"

#include <QApplication>
#include <QInputDialog>

namespace {

TInputQuery::TResponder& Responder()
{
    // Built on first call and shared by Ask and SetResponder.
    static TInputQuery::TResponder responder;
    return responder;
}

} // namespace

TInputQueryResult TInputQuery::Ask(const TInputQueryInfo& spec, QWidget* parent)
{
    if (Responder())
        return Responder()(spec);
    TInputQueryResult result;
    result.Text = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), spec.Title, spec.Prompt,
                                        QLineEdit::Normal, spec.Text, &result.Accepted);
    return result;
}

void TInputQuery::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}
