#include "VNFaceConfigModel.h"

VNFaceConfigModel::VNFaceConfigModel(QObject* parent) : QObject(parent)
{
}
