#include "VNEMapsModel.h"

#include "VNEventTypes.h"
#include "vnTableJob.h"
#include "vngroupTable.h"

VNEMapsModel::VNEMapsModel(QObject* parent) : QObject(parent)
{
}

void VNEMapsModel::init(QObject* receiver)
{
    const auto nothingToRead = [](vnDataBase&) { return true; };
    vnTableJob::post(false, nothingToRead, [](bool) {},
                     {VNEvent::DbEmap, vngroupTable::kOpLoad, receiver, QString()});
    vnTableJob::post(false, nothingToRead, [](bool) {},
                     {VNEvent::DbEmapObject, vngroupTable::kOpLoad, receiver, QString()});
}

void VNEMapsModel::createList()
{
}

void VNEMapsModel::initChMap()
{
}
