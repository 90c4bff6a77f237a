#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Whether record files exist, for many files in few folders: each folder is read once, which
// costs far less than asking for every file of a day on its own. A file counts when it is a
// regular file or a link to one. A folder that cannot be read falls back to asking for each
// path on its own (anything there counts), and so does a path without a folder.
// One search owns one listing on one thread; it sees the folders as they were when first
// asked about.
class RecordFolderListing
{
public:
    RecordFolderListing();
    ~RecordFolderListing();
    RecordFolderListing(const RecordFolderListing&) = delete;
    RecordFolderListing& operator=(const RecordFolderListing&) = delete;

    bool exists(const QString& path);

private:
    class Folder;

    Folder* folderOf(QStringView folder);

    QHash<QString, std::shared_ptr<Folder>> m_folders;
    // The folder asked about last: the rows of a day mostly share one.
    QString m_lastName;
    Folder* m_last = nullptr;
};
