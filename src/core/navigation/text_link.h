// Finding the web or e-mail address under the pointer in a paragraph, for showing it as a link
// while Ctrl is held. It decides what looks like a link; what may be opened is the shell-open
// stand-in's business, which refuses every scheme but http, https, ftp, mailto and news.
#pragma once

#include <QString>
#include <QStringView>

struct TTextLink {
    int Start = -1;  // in the paragraph; -1 when there is no link
    int Length = 0;
    QString Address;  // as it would be opened: "www." gains "http://", an e-mail "mailto:"
    bool IsValid() const { return Start >= 0; }
};

// The link around column of the paragraph: the text reaching back to an opening bracket, quote,
// "!", ",", ";", "=", "<", ">", blank or the paragraph start, and on to a closing bracket, quote,
// "!", ",", ";", "<", ">", blank or the paragraph end, when it begins with one of "http://",
// "https://", "www.", "mailto:", "ftp://", "gopher://", "news:", "file:" (any case) or is an
// e-mail address.
TTextLink FindTextLink(QStringView paragraph, int column);

// An e-mail address: a non-empty part before the first "@", a part after it of at least five
// characters with a "." that is not among its last two, both made only of letters, digits, "-",
// "." and "_".
bool IsEmailAddress(QStringView text);
