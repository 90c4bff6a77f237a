#pragma once

#include <QStringList>

// The suffixes of the picture files the client saves and opens, lower case, in the order the
// file dialogs list them. Kept below every layer that names picture files, so that the file
// search and the widgets that open pictures accept the same files.
class PictureSuffixes
{
public:
    static const QStringList& list();
    // Whether the text after the last "." of path (the whole path without one), lower-cased,
    // is one of the list.
    static bool matches(const QString& path);
    // The file dialogs' name filter: "*.jpg *.png ..." with a blank after each.
    static QString nameFilter();

private:
    PictureSuffixes() = default;
};
