#pragma once

#include <QString>

class devBase;
class vnChannelData;

// The snapshot and the manual recording of a live cell: the file's name and folder, the
// player's request, and what the operator reads when it worked or why it did not.
class PreviewFileSaving
{
public:
    PreviewFileSaving() = delete;

    // Saves the session's current picture; false when it was not saved (the toast said why).
    static bool capture(devBase* dev, void* session, vnChannelData* channel);
    // Starts recording the session into a new file; false when it did not start (the toast
    // said why). *file gets the file's path once one was named, started or not.
    static bool startRecord(devBase* dev, void* session, vnChannelData* channel, QString* file);
    // Stops the recording into file and shows the file, or the failure of the stop.
    static void stopRecord(devBase* dev, void* session, const QString& file);
    // Toasts that a snapshot (or, with record, a recording) into file failed, with the
    // cause a trial write of the same name finds, or textId's words alone when it finds none.
    static void sayFailed(bool record, int textId, const QString& file);
    // The cover picture beside a record file: its suffix replaced by ".png"; a name
    // without a suffix keeps the whole of it (a "." in a folder name is no suffix).
    static QString recordPictureName(const QString& file);
};
