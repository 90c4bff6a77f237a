#include "DiskThreadWrap.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <cstdlib>

namespace {

enum class DiskWrapState { NotMade, Made, Destroyed };

// The instance and its state change only under s_diskWrapMutex; the state is read without it first.
QMutex s_diskWrapMutex;
std::atomic<DiskWrapState> s_diskWrapState{DiskWrapState::NotMade};
DiskThreadWrap* s_diskWrap = nullptr;

}  // namespace

DiskThreadWrap* DiskThreadWrap::getDkWrap(bool create)
{
    DiskWrapState state = s_diskWrapState.load(std::memory_order_acquire);
    if (state == DiskWrapState::Made) {
        return s_diskWrap;
    }
    if (state == DiskWrapState::Destroyed || !create) {
        return nullptr;
    }
    QMutexLocker lock(&s_diskWrapMutex);
    state = s_diskWrapState.load(std::memory_order_acquire);
    if (state == DiskWrapState::NotMade) {
        s_diskWrap = new DiskThreadWrap;
        // With an application object the handler runs while Qt is still whole, at the start
        // of its destruction.
        if (QCoreApplication::instance() != nullptr) {
            qAddPostRoutine(&DiskThreadWrap::destroyInstance);
        } else {
            std::atexit(&DiskThreadWrap::destroyInstance);
        }
        s_diskWrapState.store(DiskWrapState::Made, std::memory_order_release);
        return s_diskWrap;
    }
    return state == DiskWrapState::Made ? s_diskWrap : nullptr;
}

void DiskThreadWrap::destroyInstance()
{
    DiskThreadWrap* instance = nullptr;
    {
        QMutexLocker lock(&s_diskWrapMutex);
        if (s_diskWrapState.load() != DiskWrapState::Made) {
            return;
        }
        instance = s_diskWrap;
        s_diskWrap = nullptr;
        s_diskWrapState.store(DiskWrapState::Destroyed, std::memory_order_release);
    }
    delete instance;
}

DiskThreadWrap::DiskThreadWrap(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<diskCallback>("diskCallback");
    qRegisterMetaType<facePicCallback>("facePicCallback");
    qRegisterMetaType<QJsonObject*>("QJsonObject*");

    m_thread = new QThread(this);
    m_worker = new DiskThreadWork;
    connect(this, &DiskThreadWrap::saveDataSig, m_worker, &DiskThreadWork::SaveDataSlot);
    connect(this, &DiskThreadWrap::getDataSig, m_worker, &DiskThreadWork::GetDataSlot);
    connect(m_worker, &DiskThreadWork::WriteFinished, this, &DiskThreadWrap::writeFinishedResp);
    connect(m_worker, &DiskThreadWork::diskWorkFinished, this, &DiskThreadWrap::stopDiskWork);
    connect(this, &DiskThreadWrap::delDiskSig, m_worker, &DiskThreadWork::delDiskSlot);
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

DiskThreadWrap::~DiskThreadWrap()
{
    // A thread still running when its QThread goes would end the process.
    stopDiskWork();
    // Jobs queued after the stop were refused, so no record waits in the worker's queue.
    delete m_worker;
}

void DiskThreadWrap::saveData(QJsonObject* obj, QString path, diskCallback callback)
{
    if (!isThreadWork()) {
        delete obj;
        emit WriteFinishSig(path, false);
        return;
    }
    emit saveDataSig(obj, path, callback);
}

void DiskThreadWrap::getData(QStringList path, facePicCallback callback)
{
    if (!isThreadWork()) {
        return;
    }
    emit getDataSig(path, callback);
}

void DiskThreadWrap::delDisk(QString dir)
{
    if (!isThreadWork()) {
        return;
    }
    emit delDiskSig(dir);
}

bool DiskThreadWrap::isThreadWork() const
{
    return m_thread != nullptr && m_thread->isRunning();
}

void DiskThreadWrap::writeFinishedResp(QString Id, bool b)
{
    emit WriteFinishSig(Id, b);
}

void DiskThreadWrap::stopDiskWork()
{
    if (!isThreadWork()) {
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // The end is queued behind the jobs already waiting, so that every record handed over
    // before the stop reaches its file and no job is left holding one.
    QThread* thread = m_thread;
    QMetaObject::invokeMethod(m_worker, [thread] { thread->exit(0); }, Qt::QueuedConnection);
    m_thread->wait();
    qDebug() << "wait time:" << waited.elapsed();
}
