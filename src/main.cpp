// Quillory: the text editor for programmers.
#include "app/shell/startup.h"

int main(int argc, char** argv)
{
    return RunQuillory(argc, argv);
}
