// TVMLineBreak: the line-break style of a document (kept as the editor control's line-break property).
#pragma once

#include <QString>

enum TVMLineBreak {
    LbDOS,   // CR LF
    LbMac,   // CR
    LbUnix,  // LF
};

// The characters of a line break.
inline QString LineBreakText(TVMLineBreak lineBreak)
{
    switch (lineBreak) {
    case LbDOS: return QStringLiteral("\r\n");
    case LbMac: return QStringLiteral("\r");
    case LbUnix: break;
    }
    return QStringLiteral("\n");
}
