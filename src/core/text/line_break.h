// TVMLineBreak: the line-break style of a document (kept as the editor control's line-break property).
#pragma once

enum TVMLineBreak {
    LbDOS,   // CR LF
    LbMac,   // CR
    LbUnix,  // LF
};
