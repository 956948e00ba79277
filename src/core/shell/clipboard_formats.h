// The program's named clipboard formats and the MIME types that carry them.
//
// Each name maps to the MIME type Qt uses for a native format of that name, so on Windows the data
// lands under the registered format of the same name and other platforms carry it unchanged.
#pragma once

#include <QString>

inline constexpr const char* cfHtmlFormat = "HTML Format";
inline constexpr const char* cfRichTextFormat = "Rich Text Format";
inline constexpr const char* cfMSDevLineSelect = "MSDevLineSelect";
inline constexpr const char* cfIndentPaste = "QuilloryIndentPaste";
inline constexpr const char* cfColumnSelect = "Quillory Column Select";

// The MIME type of a named clipboard format.
QString ClipboardFormatMime(const QString& formatName);
// The standard MIME type under which other programs read the same content ("text/html" for
// "HTML Format", which there holds the page without the format's header; "text/rtf" for "Rich
// Text Format", without its closing NUL); empty for the program's own formats.
QString ClipboardStandardMime(const QString& formatName);
