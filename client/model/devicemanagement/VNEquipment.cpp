/*
 * Orders found devices for the table: both public comparators hand over to rowBefore, which picks
 * the key from the static Sortline. Sortline is shared state, so it must keep its value for the
 * whole of a sort.
 */
#include "VNEquipment.h"

#include <QStringList>

namespace {

constexpr int kOctets = 4;
constexpr int kSortByAddress = 2;
constexpr int kSortByAddStatus = 8;

bool rowBefore(const VNEquipment* a, const VNEquipment* b, bool ascending)
{
    if (VNEquipment::Sortline == kSortByAddress) return VNEquipment::IpSort(a->ip, b->ip, ascending, 0);
    // With equal statuses control falls through to the name; ascending puts status 0 before 1.
    if (VNEquipment::Sortline == kSortByAddStatus && a->addStatus != b->addStatus) {
        return ascending ? a->addStatus < b->addStatus : a->addStatus > b->addStatus;
    }
    const int order = QString::compare(a->deviceName, b->deviceName, Qt::CaseSensitive);
    return ascending ? order < 0 : order > 0;
}

int octetAt(const QStringList& parts, int index)
{
    if (index >= parts.size()) {
        return 0;
    }
    bool ok = false;
    const int value = parts[index].toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

int VNEquipment::Sortline = kSortByAddStatus;

VNEquipment::VNEquipment() : VNModel_Base(kItemType, nullptr) {}

bool VNEquipment::AscendingtoData(const VNEquipment* a, const VNEquipment* b)
{
    return rowBefore(a, b, true);
}

bool VNEquipment::DescendingtoData(const VNEquipment* a, const VNEquipment* b)
{
    return rowBefore(a, b, false);
}

bool VNEquipment::IpSort(QString a, QString b, bool ascending, int depth)
{
    const QStringList partsA = a.split(QLatin1Char('.'));
    const QStringList partsB = b.split(QLatin1Char('.'));
    int order = 0;
    for (int i = qMax(depth, 0); i < kOctets && order == 0; ++i) {
        const int octetA = octetAt(partsA, i);
        const int octetB = octetAt(partsB, i);
        order = (octetA > octetB) - (octetA < octetB);
    }
    if (order == 0) {
        order = QString::compare(a, b, Qt::CaseSensitive);
    }
    return ascending ? order < 0 : order > 0;
}
