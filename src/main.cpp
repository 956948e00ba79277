// Quillory: the text editor for programmers.
#include "app/shell/startup.h"

#include <csignal>

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Beyond a file-size limit a write must fail with an error the save can report, not end the
    // program with the document unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return RunQuillory(argc, argv);
}
