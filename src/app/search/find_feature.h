// The find feature: the commands that search in a document (Find, Replace, Find Again, quick
// find, incremental search, search highlighting, the toolbar find box), all carried out by the
// one find controller it creates on the host's window.
#pragma once

class QObject;
class TMainHost;

// Creates the find controller (a child of the host's window, returned) and registers the
// search commands.
QObject* RegisterFindCommands(TMainHost& host);
