#include "LocalRecOperatModel.h"

#include <QMutexLocker>
#include <QThread>

LocalRecOperatModel::LocalRecOperatModel(QObject* parent) : QObject(parent) {}

LocalRecOperatModel* LocalRecOperatModel::getLocalReModel()
{
    // Kept until the process ends: the worker may still be finishing at exit.
    static LocalRecOperatModel* s_model = new LocalRecOperatModel(nullptr);
    return s_model;
}

void LocalRecOperatModel::StopCheckedRecord(bool quit)
{
    // No channel records in this build, so the stop job has nothing to stop; only the end
    // of the worker is reported.
    if (!quit) return;
    QThread* worker = QThread::create([this] { emit recThreadStop(); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    {
        QMutexLocker lock(&m_mutex);
        m_pWorker = worker;
    }
    worker->start();
}

bool LocalRecOperatModel::isRecordThreadRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_pWorker != nullptr && m_pWorker->isRunning();
}

void LocalRecOperatModel::waitRecordThread()
{
    QPointer<QThread> worker;
    {
        QMutexLocker lock(&m_mutex);
        worker = m_pWorker;
    }
    if (worker != nullptr) worker->wait();
}
