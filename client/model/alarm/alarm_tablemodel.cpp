#include "alarm_tablemodel.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
constexpr int kColumns = 5;
}

alarm_tablemodel::alarm_tablemodel(QObject* parent) : QAbstractTableModel(parent) {}

alarm_tablemodel* alarm_tablemodel::getATModel()
{
    static QMutex mutex;
    static alarm_tablemodel* s_model = nullptr;
    QMutexLocker lock(&mutex);
    if (s_model == nullptr) s_model = new alarm_tablemodel(nullptr);
    return s_model;
}

int alarm_tablemodel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nRows;
}

int alarm_tablemodel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant alarm_tablemodel::data(const QModelIndex& /*index*/, int /*role*/) const
{
    return QVariant();
}

void alarm_tablemodel::clearList()
{
    beginResetModel();
    m_nRows = 0;
    endResetModel();
}

void alarm_tablemodel::processDelRealDev(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void alarm_tablemodel::processDelGroupChannel(vnChannelData* channel)
{
    Q_UNUSED(channel);
}

void alarm_tablemodel::StopAlarmPic()
{
    m_bPicStopped = true;
}
