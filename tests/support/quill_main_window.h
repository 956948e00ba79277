// A main window over a data folder of the test's own, shown and through its second start-up
// stage, for tests that drive the whole program.
#pragma once

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// A start over a data folder of the test's own, without a splash screen.
inline TStartupContext TestStartupContext(const QString& dataFolder, const QStringList& arguments = {})
{
    TStartupContext context;
    context.Folders.DataFolder = dataFolder + QLatin1Char('/');
    context.Folders.SharedDataFolder = context.Folders.DataFolder;
    context.SettingsFileName = context.Folders.SettingsFile();
    context.Arguments = arguments;
    context.ShowSplash = false;
    return context;
}

inline std::unique_ptr<TFrmMain> MakeTestMainWindow(const QString& dataFolder, const QStringList& arguments = {})
{
    const TStartupContext context = TestStartupContext(dataFolder, arguments);
    auto main = std::make_unique<TFrmMain>(context);
    QSignalSpy loaded(main.get(), &TFrmMain::Loaded);
    main->show();
    if (loaded.isEmpty())
        loaded.wait(5000);
    return main;
}

// A new document holding text (no undo history, tab width 4), made current, with the selection
// set (length 0: the caret at start).
inline TEditorControl* NewTestDocument(TFrmMain& main, const QString& text, int start = 0, int length = 0)
{
    TFrmEditor* frame = main.CreateFrame(true);
    main.ActivateFrame(frame);
    TEditorControl* editor = frame->Editor();
    editor->SetTabWidth(4);
    editor->LoadText(text);
    editor->SetSelection(start, length);
    main.UpdateControls();
    return editor;
}

// Runs a command through its action, which must exist and be enabled.
inline void RunEnabledCommand(TFrmMain& main, const char16_t* command)
{
    QAction* action = main.Commands()->Action(QStringView(command));
    QVERIFY(action);
    QVERIFY2(action->isEnabled(), "the command is enabled on a document");
    action->trigger();
}
