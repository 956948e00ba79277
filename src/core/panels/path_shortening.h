// Shortening a path to a width by cutting folders from its front ("/.../src/main.cpp"): the
// document column of the bookmarks panel and the caption of the file browser.
#pragma once

#include <QString>

#include <functional>

// The path as wide as width at most, measured by widthOf: drive ("C:"), folder part and file
// name are kept apart; while the text is too wide the first remaining folder becomes "...",
// then the drive goes, then the folder part. The file name is never cut, so the result can
// still be wider than width. Paths with "\" and without "/" are cut at "\", others at "/".
QString ShortenPath(const QString& path, int width, const std::function<int(const QString&)>& widthOf);
