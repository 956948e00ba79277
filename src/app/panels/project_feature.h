// Projects: the "Project" panel, the Project menu's commands and its recent projects, ".tpf"
// files opened like any file, the question about unsaved changes when the program closes, and
// the open project as part of a workspace.
#pragma once

#include <QObject>

class TFrmProject;
class TMainHost;

class TProjectFeature : public QObject
{
    Q_OBJECT
public:
    explicit TProjectFeature(TMainHost& host);

    static TProjectFeature* Of(const QObject* window);
    TFrmProject* Panel() const { return FPanel; }

private:
    void AddRecentProject(const QString& path);
    void OpenRecentProject(const QString& path);

    TMainHost& FHost;
    TFrmProject* FPanel;
    // The close question is asked once per attempt to close, however many times it is checked.
    bool FCloseAnswered = false;
};
