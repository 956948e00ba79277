// What the documents service's parts share: limits and the ids of their questions' buttons.
#pragma once

#include "app/ui/wait_cursor.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

class TFrmEditor;

namespace DocumentsDetail {

// The hint of a frame's tab: its file's path, or what an unsaved document is.
QString TabHint(const TFrmEditor* frame);

// The largest file the editor reads; Scintilla's positions stop at 2 GB.
inline constexpr qint64 MaxFileSize = qint64(2047) * 1024 * 1024;

// The buttons of the save questions.
enum { sqSave = 1, sqDontSave, sqCancel };


} // namespace DocumentsDetail
