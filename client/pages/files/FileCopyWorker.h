#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "VNFileSearch.h"

// The file-system half of the file-management jobs: searches, removals and copies, run on
// the worker thread of FileManagementWork. Every slot reports by one finished signal; the
// lists it passes back name what could not be done, so the page never announces a failure
// as a success. No GUI objects are touched here.
class FileCopyWorker : public QObject
{
    Q_OBJECT

public:
    explicit FileCopyWorker(QObject* parent = nullptr);
    ~FileCopyWorker() override;

signals:
    // failed: sources that could not be copied; kept: existing targets left unchanged.
    void workFinished(QStringList failed, QStringList kept);
    // failed: files (records or their covers) that were there and could not be removed.
    void removeWorkFinished(QStringList failed);
    void searchFinished(QStringList files);

public slots:
    void doRemove(QStringList remove, bool ft_record);
    void doCopy(QString from, QString to);
    // Every entry but the last is a file; the last is the target folder.
    void doCopFileToDir(QStringList from, QString to);
    void doSearchFile(VNFileSearch search_);
};
