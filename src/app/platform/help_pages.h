// The help: HTML pages shipped in the help folder, opened in the user's browser.
#pragma once

#include <QString>

// The path of a help page ("RegularExpressions.htm") in the shipped help folder, or of the
// contents page "index.htm" when the page is empty.
QString HelpPagePath(const QString& page);
// Opens a help page in the browser, at an anchor when one is given; false when the page is
// not there.
bool OpenHelpPage(const QString& page, const QString& anchor = QString());
