#include "VNFaceAlarmReport.h"

VNFaceAlarmReport::VNFaceAlarmReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VNFaceAlarmReport"));
    setFixedWidth(kWidth);
}
