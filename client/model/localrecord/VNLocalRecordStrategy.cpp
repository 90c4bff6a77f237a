/*
 * Keeps a strategy's week plan as one flat byte array, day after day, and converts it to and from
 * the comma-separated text of each day. The object owns its array from construction to
 * destruction, and setPlan replaces it.
 */
#include "VNLocalRecordStrategy.h"

#include <QStringList>

#include <cstring>

VNLocalRecordStrategy::VNLocalRecordStrategy(QObject* parent) : QObject(parent), m_plan(new unsigned char[kPlanSize])
{
    std::memset(m_plan, 0, kPlanSize);
}

VNLocalRecordStrategy::~VNLocalRecordStrategy()
{
    delete[] m_plan;
}

void VNLocalRecordStrategy::setPlan(unsigned char* plan)
{
    // Null would leave the strategy without a plan, and the array already held must not be freed
    // and then kept.
    if (plan == nullptr || plan == m_plan) return;
    delete[] m_plan;
    m_plan = plan;
}

QString VNLocalRecordStrategy::QBitArray2String64(const unsigned char* plan, int day)
{
    QString text;
    if (plan == nullptr || day < 0 || day >= kDays) return text;
    for (int cell = 0; cell < kCellsPerDay; ++cell) {
        text += QString::number(plan[day * kCellsPerDay + cell]);
        text += QLatin1Char(',');
    }
    return text;
}

unsigned char* VNLocalRecordStrategy::quint642QbitArray(const QList<QString>& days)
{
    auto* plan = new unsigned char[kPlanSize];
    std::memset(plan, 0, kPlanSize);
    const int dayCount = qMin(days.size(), int(kDays));
    for (int day = 0; day < dayCount; ++day) {
        // Text from QBitArray2String64 splits into 49 parts, the last one empty after the final
        // comma; the cap below drops it.
        const QStringList parts = days.at(day).split(QLatin1Char(','), Qt::KeepEmptyParts);
        const int cells = qMin(parts.size(), int(kCellsPerDay));
        for (int cell = 0; cell < cells; ++cell) {
            bool ok = false;
            const ushort value = parts.at(cell).toUShort(&ok);
            // "300" gives 300 & 0xFF = 44, while "70000" exceeds a ushort and gives 0.
            plan[day * kCellsPerDay + cell] = ok ? static_cast<unsigned char>(value & 0xFF) : 0;
        }
    }
    return plan;
}

int VNLocalRecordStrategy::cellOf(int dayOfWeekFromMonday1, int hour, int minute)
{
    // Sunday arrives as 7 and wraps to 0. Wednesday 14:45 gives 48 * 3 + 28 + 1 = 173.
    const int day = dayOfWeekFromMonday1 % 7;
    return kCellsPerDay * day + 2 * hour + (minute > 29 ? 1 : 0);
}
