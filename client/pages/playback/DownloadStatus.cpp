/*
 * Sorts a session's status texts into failures and others by exact, case-sensitive comparison, and
 * builds the message for a failed file.
 */
#include "DownloadStatus.h"

#include "XmlLanguage.h"

namespace {

constexpr int kNotDownloadedText = 1453;
constexpr int kNotWrittenText = 1454;

}  // namespace

bool DownloadStatus::isFailure(const QString& status)
{
    static const char* const kFailures[] = {
        "no file",          "storage record file err", "device playback", "hdd format", "not enough bandwidth",
        "no authority",     "modify hdd",              "unknown error",
    };
    for (const char* failure : kFailures) {
        if (status == QLatin1String(failure)) {
            return true;
        }
    }
    return false;
}

QString DownloadStatus::failureText(const QString& status, const QString& from)
{
    // Only the file-writing error has its own text; whatever else is passed in, even a status that
    // isFailure rejects, gets the general one.
    const int id = status == QLatin1String("storage record file err") ? kNotWrittenText : kNotDownloadedText;
    return LoadStringFromID(id).arg(from);
}
