#pragma once

#include <QFileDevice>
#include <QString>

// The program's files beside the executable that hold secrets: the settings files and the
// databases keep the reversible forms of the administrator password, the security answers
// and remembered device passwords, so each is readable and writable by its owner only from
// the moment it exists. GUI thread, during start-up, before anything opens these files.
class ProgramFiles
{
public:
    static constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Gives an existing file the owner-only mode; false when it is missing or keeps another.
    static bool restrictToOwner(const QString& path);
    // Copies from into to, which must not exist; the copy is owner-only from its creation
    // (never readable by others, not even while it is written). A failed copy leaves no
    // file at to.
    static bool copyForOwner(const QString& from, const QString& to);
    // Creates an empty owner-only file at path when nothing is there; true when the file
    // exists afterwards.
    static bool createForOwner(const QString& path);
    // Copies whichever of file and its spare copy is missing from the other; both, where
    // they exist, end owner-only. A copy that fails is logged.
    static void pairWithSpare(const QString& file, const QString& spare);
    // Moves path aside under a new name beside it (path + ".damaged-" + local time, with a
    // number added when that name is taken) and makes it owner-only; the new path, or an
    // empty text when it could not be moved.
    static QString setAside(const QString& path);
};
