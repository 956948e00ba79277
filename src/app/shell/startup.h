// The program's entry: data folders, the single-instance decision, the splash and the main
// window, in that order.
#pragma once

// Runs the editor and returns its exit code. A later start for the same data folder hands
// its arguments to the running instance and returns 0 without showing a window.
int RunQuillory(int argc, char** argv);
