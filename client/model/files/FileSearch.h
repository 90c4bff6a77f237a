#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QTime>

#include "VNFileSearch.h"

class vnChannelData;

// Where the client stores its own captures and record files and under which name:
// root/kind folder/yyyyMMdd/<channel id>_<kind index>_<channel name>_<yyyyMMddhhmmss>.<suffix>.
// A channel name too long for the 255 bytes of a file name is cut (FileNameFit); ids, time
// and suffix stay whole.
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
    // With a valid time, the day folder of a file of that time is made and judged too.
    static QString folderRefusal(FileSearch::FileType type, const QDateTime& time = QDateTime());
    // The same for files saved straight into folder.
    static QString folderRefusal(const QString& folder);
    // Why files cannot be saved into folder, without making it: empty when it can be, and
    // when it is merely missing (the caller says so in its own words).
    static QString existingFolderRefusal(const QString& folder);
    // The text naming folder and the reason of an errno.
    static QString folderProblemText(int textId, const QString& folder, int error);
    // Why a file could not be written at path, found by trying (DataFolder::tryFile): the
    // system's words for it ("File name too long", "No space left on device", ...), empty
    // when a file can be written there now.
    static QString fileProblem(const QString& path);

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
    // ".jpg", ".bmp" or ".png" by "file/CaptureType".
    static QString getLocalCaptureFileType();

    // Where a picture taken in the record-file player from source at timeText
    // ("yyyy-MM-dd hh:mm:ss") goes: the source's name parts with the kind index replaced and
    // the capture's time appended, as a ".png" in the local captures' day folder. Null when
    // the source does not exist or the folder cannot be made.
    static QString getLocalCaptureFileName(const QString& source, const QString& timeText);
    // Four lines describing a file of ours in words: its kind, time, folder and name; null
    // when the file does not exist.
    static QString getFileInfo(const QString& path);
    // The cover picture of a record file: its path with the suffix replaced by "jpg" or "png".
    static QString getRecordSnapName(const QString& path, bool jpg);
    // File-dialog name filters, "*.jpg *.png ... " with a trailing blank.
    static QString captureFilter();
    static QString recordFilter();
    // Whether the text after the last "." (the whole name without one) is a picture or a
    // record suffix, ignoring case.
    static bool IsPictureFile(const QString& name);
    static bool IsRecordFile(const QString& name);

    // The wall-clock fields of a name's time part, exactly 14 digits "yyyyMMddhhmmss", as a
    // UTC date-time; invalid for anything else.
    static QDateTime nameTime(const QString& text);
    // The same for a time text "yyyy-MM-dd hh:mm:ss".
    static QDateTime captureTime(const QString& text);

    // The file-management search: absolute paths of the files of our own folder layout that
    // match the request, ordered by kind folder, day folder and name; empty when nothing
    // matches or the root folder is missing. A missing kind folder is made. File times are
    // the wall-clock fields of the names, compared with the window's fields as they are.
    static QStringList fileManagementSearchRespone(VNFileSearch request);
    // The candidate day folders below path, sorted by name ignoring case; with kindFolders
    // set, path's subfolders are kind folders and the day folders are their subfolders. A
    // missing path is made (one level) and gives no folders.
    static QList<QFileInfo> getSearchDirInfoList(const QString& path, bool kindFolders);
    // The matching files of the folders named by a date from begin's date to end's.
    static QStringList getSearchDirLs(const QList<QFileInfo>& dayFolders, const QDateTime& begin,
                                      const QDateTime& end);
    // The matching files of the day folders, by the last search's channels, side and kind.
    static QStringList getSearchFileLs(const QList<QFileInfo>& dayFolders, const QDateTime& begin,
                                       const QDateTime& end);
    // Whether a file name's time lies in [begin, end] (fields compared as UTC) and its channel
    // id (the first part, 0 when not a number) is in channels, or with unlisted, is not.
    static bool searchNameMatches(const QString& fileName, const QDateTime& begin, const QDateTime& end,
                                  const QSet<quint64>& channels, bool unlisted);
    // The channel id a file name starts with: decimal digits up to the first "_" that fit in
    // 64 bits, else 0.
    static quint64 nameChannel(const QString& fileName);

    // Record files smaller than this are not listed (a recording that never got going).
    static constexpr qint64 kSmallestRecordFile = 20480;

    static QStringList captureSuffixs();
    static QStringList recordSuffixs();
    static QStringList fileSuffixs();

    static QMutex numberMutex;
    static QMutex timeMutex;
    static int suffixNumber;
    static QTime lastTime;
    // The kind index written into the player's captures; nothing changes it.
    static int fileType;
    // The last search's request: its channels, its side (searchIn) and its file kind. Used by
    // the search alone, on the file worker's thread.
    static QList<quint64> channelIDLs;
    static int select_type;
    static int searchFileWidget;

private:
    FileSearch() = default;
};
