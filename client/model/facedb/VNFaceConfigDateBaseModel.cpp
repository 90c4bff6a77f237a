#include "VNFaceConfigDateBaseModel.h"

VNFaceConfigDateBaseModel::VNFaceConfigDateBaseModel(QObject* parent) : QObject(parent)
{
}
