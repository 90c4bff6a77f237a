#pragma once

#include <QString>

// The map pictures in the "E-Map" folder beside the settings file. A chosen picture is copied
// into a fresh file of the client's own making and, once its map has an ID, given the ID as
// its name. The name an operator types is only a label: it never becomes part of a path, and
// no copy replaces a file that is not the map's own picture.
class EmapPictureStore
{
public:
    enum class Check { Picture, NotPicture, TooLarge, Damaged };
    enum class Copy { Copied, NoFolder, Failed };

    // The folder: the settings file's folder plus "/E-Map/".
    static QString folder();
    // A map name holds no "/", no "\" and no control character.
    static bool isNameAccepted(const QString& name);
    // Whether the file may be a map picture: a picture suffix, a JPEG or PNG content,
    // of at most the bounded reader's pixels by its header, whose data decodes (Damaged when
    // it does not: cut short or corrupt).
    static Check check(const QString& source);
    // Copies the picture into a fresh file of the folder, named by the client; the path of
    // the copy, or empty with `result` saying why.
    static QString copyIn(const QString& source, Copy* result);
    // The final place of a fresh copy for the map `id`: renamed to "<id>.<suffix>" in the
    // folder when that is free or is the map's `former` picture, else left where it is. Then
    // the former picture, when it lies in the folder and is not the answer, is removed. Answers
    // the copy's path.
    static QString settle(const QString& fresh, quint64 id, const QString& former = QString());
    // A file in the folder (the only files a map's change may remove).
    static bool isInFolder(const QString& path);

private:
    EmapPictureStore() = default;
};
