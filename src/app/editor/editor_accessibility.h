// Accessibility for the editor control without the per-keystroke cost of the widget library's own.
#pragma once

// Installs a QAccessible factory that gives editor controls a plain widget interface. The library's
// own interface counts characters from the start of the document on every edit and caret move
// (about 0.8 s per keystroke in a 100 MB file, and as much per append to a followed log). Every
// editor control calls it when it is created; later calls do nothing.
void InstallEditorAccessibility();
