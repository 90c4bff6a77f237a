#include "FileCopyWorker.h"

FileCopyWorker::FileCopyWorker(QObject* parent) : QObject(parent) {}

FileCopyWorker::~FileCopyWorker() = default;

void FileCopyWorker::doRemove(QStringList, bool) { emit removeWorkFinished({}); }

void FileCopyWorker::doCopy(QString, QString) { emit workFinished({}, {}); }

void FileCopyWorker::doCopFileToDir(QStringList, QString) { emit workFinished({}, {}); }

void FileCopyWorker::doSearchFile(VNFileSearch) { emit searchFinished({}); }
