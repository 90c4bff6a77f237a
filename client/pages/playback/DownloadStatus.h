#pragma once

#include <QString>

// The statuses a download session reports, as both download dialogs read them. Besides
// progress, a whole file and the close, a session reports why it ended without the file:
// the device refused it, the file could not be written, or the device stopped sending and
// the retries ran out ("unknown error"). Such a session sends nothing more, so its file is
// over: the dialog ends it as failed and goes on with the next one.
class DownloadStatus
{
public:
    // True for a status after which the session delivers no file.
    static bool isFailure(const QString& status);
    // The toast for a failed file whose record begins at `from` (its time as shown).
    static QString failureText(const QString& status, const QString& from);
};
