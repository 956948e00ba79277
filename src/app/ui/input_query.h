// A one-line text question (title, prompt, prefilled text) that tests can answer without a
// window, like the questions of the dialog service.
#pragma once

#include <QString>

#include <functional>

class QWidget;

struct TInputQueryInfo
{
    QString Title;
    QString Prompt;
    QString Text;   // prefilled
};

struct TInputQueryResult
{
    bool Accepted = false;
    QString Text;
};

class TInputQuery
{
public:
    // Shows the question modally (or hands it to the test responder).
    static TInputQueryResult Ask(const TInputQueryInfo& spec, QWidget* parent = nullptr);
    using TResponder = std::function<TInputQueryResult(const TInputQueryInfo&)>;
    // Tests answer through this instead of a window; nullptr restores the window.
    static void SetResponder(TResponder responder);
};
