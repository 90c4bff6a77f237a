#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

class vnChannelData;

// Where the client stores its own captures and record files and under which name:
// root/kind folder/yyyyMMdd/<channel id>_<kind index>_<channel name>_<yyyyMMddhhmmss>.<suffix>.
// The root is the capture or the record folder of the settings, or for downloads the folder
// the download dialog remembered. Never instantiated: everything is static and class-wide.
// The naming may run on any thread; the uniqueness number and its second are each updated
// under their own mutex.
class FileSearch : public QObject
{
public:
    // Bit 0 set: a record kind, else a picture kind; one further bit of its own per kind.
    enum FileType {
        MainViewCapture = 0x2,
        MainViewRecord = 0x5,
        PlaybackCapture = 0x8,
        PlaybackRecord = 0x11,
        TimeCapture = 0x20,
        TimeRecord = 0x41,
        AlarmRecord = 0x81,
        AlarmCapture = 0x40000,
        DownloadRecord = 0x101,
        VideoCapture = 0x200,
        VideoRecord = 0x401,
        LocalCapture = 0x2000,
    };

    // Interface string shown when the remembered download folder is empty.
    static constexpr int kEmptyDownloadFolderTextId = 637;

    // "The folder %1 cannot be used: %2." and the start's notice for a data folder that
    // could not be made (folder, reason).
    static constexpr int kFolderRefusedTextId = 1455;
    static constexpr int kFolderNoticeTextId = 1456;

    // Why a new file of the kind cannot be saved, made ready now when it can: its kind
    // folder cannot be made or written (the text names the folder and the reason); empty
    // when it can be saved. For downloads into a folder the operator chose, that folder.
    static QString folderRefusal(FileSearch::FileType type);
    // The same for files saved straight into folder.
    static QString folderRefusal(const QString& folder);
    // Why files cannot be saved into folder, without making it: empty when it can be, and
    // when it is merely missing (the caller says so in its own words).
    static QString existingFolderRefusal(const QString& folder);
    // The text naming folder and the reason of an errno.
    static QString folderProblemText(int textId, const QString& folder, int error);

    // The day folder for a new file of the kind at time, created with its parents when
    // missing; empty when it cannot be created. kindIndex receives the kind's index; for a
    // value outside the kinds it keeps the caller's value and the kind folder is empty.
    static QString generateFilePath(const QDateTime& time, FileSearch::FileType type, int& kindIndex);
    // The full path of a new file without its suffix, or empty (no folder, or no channel).
    // unique asks for the numbered time part.
    static QString generateFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                    bool unique);
    // "_yyyyMMddhhmmss".
    static QString createFileName(const QDateTime& time);
    // The same, but names asked for within one second of the time of day carry _001 to _999
    // after the first; the thousandth moves on to the next second.
    static QString createGeneralFileName(const QDateTime& time);
    // Full path of a new picture, or a null string. The first flag is not used.
    static QString getCaptureFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                      bool unused, bool unique);
    // Full path of a new record file, or a null string.
    static QString getRecordFileName(const QDateTime& time, vnChannelData* channel, FileSearch::FileType type,
                                     bool unique);
    // A time in microseconds since 1970-01-01 00:00:00 UTC as a UTC date-time, rounded to the
    // nearest second; the whole 64-bit range converts.
    static QDateTime changeQuint64ToTime(quint64 value);
    // The wall-clock fields of time taken as UTC (never converted through a zone), as
    // microseconds since 1970-01-01 00:00:00 UTC, stored half a second before the second they
    // stand for, so that changeQuint64ToTime gives the same fields back; milliseconds are
    // dropped. Seconds count in 64 bits. A time without date or time fields, one not after 1970-01-01 00:00:00
    // and one too late for 64 bits give 0.
    static quint64 changeQDateTimeToQuint64(const QDateTime& time);
    // Path of a picture captured from the record file source at timeText
    // ("yyyy-MM-dd hh:mm:ss") in the record-file player: the source's name parts up to its
    // time part with the kind number 0 in second place, then the time as yyyyMMddhhmmss and
    // ".png", in the day folder of the manual captures. Null when the source does not exist
    // or no folder can be made.
    static QString getLocalCaptureFileName(const QString& source, const QString& timeText);
    // ".jpg", ".bmp" or ".png" by "file/CaptureType".
    static QString getLocalCaptureFileType();

    static QStringList captureSuffixs();
    static QStringList recordSuffixs();
    static QStringList fileSuffixs();

    static QMutex numberMutex;
    static QMutex timeMutex;
    static int suffixNumber;
    static QTime lastTime;

private:
    FileSearch() = default;
};
