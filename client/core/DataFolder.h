#pragma once

#include <QString>

// Makes a folder the client saves into, with its missing parents, and says why when it
// cannot: a file standing where a folder is wanted, a folder the user may not write, a full
// or read-only file system. Callers turn the errno into the text the operator reads.
class DataFolder
{
public:
    DataFolder() = delete;

    // 0 when folder exists (made now or before) and this user may create files in it; else
    // the errno of the step that failed (ENOTDIR when a path component is not a folder).
    static int make(const QString& folder);
    // The same without making anything: ENOENT when folder or a parent is merely missing.
    static int check(const QString& folder);
    // Why a new file could not be written at path, found by trying: 0 when a file of that name
    // can be made there and take a few kilobytes (the trial file is removed again); else the
    // errno of the step that failed (ENAMETOOLONG, EACCES, ENOSPC, ...). When a file already
    // stands at path, the trial is made beside it under a name of its own.
    static int tryFile(const QString& path);
};
