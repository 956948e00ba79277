// Reading a whole file into a buffer that is kept between files, with as few system calls as the
// system allows (open, read to the end, close): the searches in files read tens of thousands of
// files in a row.
#pragma once

#include <QByteArray>
#include <QString>

// Reads the file at path into buffer (grown as needed, never shrunk) and sets size to the bytes
// read. A file larger than maxSize is not read past maxSize + 1 bytes: size then exceeds
// maxSize. False with *error on failure.
bool ReadWholeFile(const QString& path, QByteArray& buffer, qint64& size, qint64 maxSize, QString* error);
