#include "VNLocalRecordFileInfosMng.h"

VNLocalRecordFileInfosMng::VNLocalRecordFileInfosMng(QObject* parent) : QObject(parent)
{
}
