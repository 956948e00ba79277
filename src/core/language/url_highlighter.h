// TURLHighlighter: marks addresses (web, e-mail, news, file and other) as spans.
// It only recognises them; opening one is the screen side's business, limited to the schemes the
// program allows. An address is never allowed to cut another span.
#pragma once

#include "core/language/custom_ext_highlighter.h"

#include <array>

enum class TUrlType { utWeb, utEmail, utNews, utFile, utOther };

struct THighlightInfo {
    bool AltFont = false;
    int Style = 0;
    TColor Background = clNone;
    TColor Foreground = clTransparent;
    int Cursor = 0;
};

class TURLHighlighter : public TCustomExtHighlighter
{
public:
    // Priority() acts as a switch here: on (non-zero), addresses are marked in any context; off,
    // only where the context is Scope and the address lies in one span.
    TURLHighlighter();

    THighlightInfo WebURL;
    THighlightInfo EmailURL;
    THighlightInfo NNTP_URL;
    THighlightInfo FileURL;
    THighlightInfo OtherURL;
    int BaseContext = 1024;
    bool AutoUrlColors = false;
    bool LaunchURLs = true;
    bool DblClickLaunch = false;
    bool ControlClickLaunch = false;

    struct TOpener {
        const char* Text;
        TUrlType Type;
        bool Infix;
    };
    static const std::array<TOpener, 16>& Openers();
    // The text to open for an address span: "mailto:", "ftp://" or "gopher://" added where the
    // opener alone does not name a scheme. openerIndex is the span's context minus BaseContext.
    static QString LaunchText(QStringView spanText, int openerIndex);
    // What may be handed to the shell for an address span: the launch text when its scheme is one
    // the program opens (http, https, ftp, mailto, news, and files only as file: URLs; "www." gets
    // http://), else an empty string. Never opens anything itself.
    static QString AddressToOpen(QStringView spanText, int openerIndex);
    // The opener an address begins with (or "@" inside it), as an index into Openers(); -1 when it
    // has none. For readers that see the address but not the context of its span.
    static int OpenerOf(QStringView address);
    // The address under position pos of a paragraph (its span's context in BaseContext to
    // BaseContext + 15), as AddressToOpen gives it; empty when there is none.
    QString AddressAt(const std::vector<TSpan>& spans, QStringView text, int pos) const;

    void KeywordPass(TParagraphScan& scan, int keywordBase, int startStopBase) override;

    // The addresses of one paragraph as [start, end) with the opener index in Order (no span rules).
    std::vector<THit> FindAddresses(QStringView text) const;

private:
    const THighlightInfo& Info(TUrlType t) const;
};
