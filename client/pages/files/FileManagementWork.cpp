#include "FileManagementWork.h"

#include <QThread>

#include "FileCopyWorker.h"
#include "WaitingDialog.h"
#include "vnGroupData.h"

FileManagementWork::FileManagementWork(QObject* parent) : QObject(parent) {}
FileManagementWork::~FileManagementWork() = default;
void FileManagementWork::setSearchInType(bool searchIn) { m_bSearchIn = searchIn; }
void FileManagementWork::setGroupData(vnGroupData* group) { m_pGroup = group; }
void FileManagementWork::setWaittingDlgPos(QPoint pos) { m_waitPos = pos; }
void FileManagementWork::searchFileWorker(VNFileSearch) {}
void FileManagementWork::removeFileWorker(QStringList, bool) {}
void FileManagementWork::copyFileWorker(QStringList, bool) {}
bool FileManagementWork::needConver(const QString&, const QString&) { return false; }
void FileManagementWork::startConverVideo(const QString&, const QString&) {}
void FileManagementWork::stopConverVideo(bool) {}
quint64 FileManagementWork::getChannelIDByName(const QString&) { return 0; }
void FileManagementWork::startWaitting() {}
void FileManagementWork::stopWaitting() {}
void FileManagementWork::doCopyFinished(QStringList, QStringList) {}
void FileManagementWork::doRemoveFinished(QStringList) {}
void FileManagementWork::doSearchFinished(QStringList) {}
void FileManagementWork::customEvent(QEvent*) {}
bool FileManagementWork::startThread() { return false; }
void FileManagementWork::stopThread() {}
