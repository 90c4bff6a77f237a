#include "localrecordscheduleModelMng.h"

#include "VNEventTypes.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

localrecordscheduleModelMng::localrecordscheduleModelMng(QObject* parent) : QObject(parent)
{
}

void localrecordscheduleModelMng::init(QObject* receiver)
{
    vnTableJob::post(false, [](vnDataBase&) { return true; }, [](bool) {},
                     {VNEvent::DbRecordSchedule, vngroupTable::kOpLoad, receiver, QString()});
}
