// Showing the help: a page of the shipped help in the user's browser, and a message saying
// where the pages are when no browser could be started.
#pragma once

#include <QString>

class QWidget;

// Opens a help page ("FindDialog.htm"; empty for the contents) at an anchor; when the page is
// missing or no browser starts, tells the user so and where the help pages are.
void ShowHelp(const QString& page, const QString& anchor = QString(), QWidget* parent = nullptr);
