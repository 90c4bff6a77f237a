/*
 * Lists one person's snaps of one day as table rows. setInfo rebuilds them all from the attendance
 * object found through the installed source, copying what is shown, so later changes there only
 * appear after another setInfo. The checkable base class reaches the rows through rows() and
 * recordAt(), while data and setData serve the cells and keep the check mark in the row.
 */
#include "VNAttendanceDetailTableModel.h"

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "Model_ServiceLocator.h"
#include "VNAttendanceObj.h"
#include "VNAttendanceTableModel.h"

namespace {

const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The person's attendance object: the table model keeps the rows by position of its
// person ids.
const VNAttendanceObj* attendanceOf(const VNAttendanceTableModel* table, qint64 personId)
{
    if (table == nullptr) {
        return nullptr;
    }
    return table->attendanceOf(personId);
}

}  // namespace

VNAttendanceDetailTableModel::AttendModelSource VNAttendanceDetailTableModel::s_attendModelSource = nullptr;

void VNAttendanceDetailTableModel::setAttendModelSource(AttendModelSource source)
{
    // Shared by all detail models and asked anew on each setInfo; rows already built stay as they
    // are.
    s_attendModelSource = source;
}

VNAttendanceDetailTableModel::VNAttendanceDetailTableModel(QObject* parent)
    : FaceDbCheckTableModel(kCheckRole, true, parent)
{
    setHorizontalHeaderList();
}

VNAttendanceDetailTableModel::~VNAttendanceDetailTableModel() = default;

void VNAttendanceDetailTableModel::setHorizontalHeaderList()
{
    setHeaders({QStringLiteral("Index"), QStringLiteral("Channel"), QStringLiteral("Start Time"),
                QStringLiteral("End Time"), QStringLiteral("Playback")});
}

void VNAttendanceDetailTableModel::setInfo(qint64 personId, QDate date, DeviceIteminfo* device)
{
    beginResetModel();
    m_lsDetailObj.clear();
    // Without a source, a table or a matching person the model ends up empty, as the old rows are
    // already cleared.
    const VNAttendanceObj* person = attendanceOf(s_attendModelSource ? s_attendModelSource() : nullptr, personId);
    if (person != nullptr) {
        // The records of a date come newest first; the rows show them in the order they came.
        const QList<VNAttendanceObj::HumanType> records = person->m_records.values(date);
        const FaceOperateObj* engine = device != nullptr ? device->m_faceOperate : nullptr;
        // Walks backwards to undo the newest-first order: records added at 08:00 and then 12:30
        // arrive as 12:30, 08:00 and become rows 0 and 1 as 08:00, 12:30.
        for (auto it = records.crbegin(); it != records.crend(); ++it) {
            // Placeholders of a person without any match stand for no snap, an absent work day
            // and a rest day alike; only they lack a time.
            if (it->status == VNAttendanceObj::kAbsent || !it->start.isValid()) {
                continue;
            }
            auto row = std::make_unique<VNAttendanceDetailObj>();
            row->m_nId = personId;
            row->m_nPicId = it->picId;
            row->m_nChk = 0;
            row->m_nStatus = it->status;
            // A null device, a device without an engine or a picture without a channel leaves the
            // name empty; the row is still listed.
            vnChannelData* channel = engine != nullptr ? engine->getChByPicID(it->picId, 0) : nullptr;
            if (channel != nullptr) {
                row->m_strChName = Model_ServiceLocator::getChName(channel);
            }
            // UTC keeps the clock time as recorded: 08:30 is shown as 08:30:00 whatever the local
            // zone, and no daylight-saving gap can make it invalid.
            row->m_startTime = QDateTime(date, it->startTime, Qt::UTC);
            row->m_endTime = QDateTime(date, it->endTime, Qt::UTC);
            m_lsDetailObj.push_back(std::move(row));
        }
    }
    endResetModel();
}

void VNAttendanceDetailTableModel::updateHeaderView()
{
    emit checkStateToHeaderView(headerState());
}

const VNAttendanceDetailObj* VNAttendanceDetailTableModel::recordOfRow(int row) const
{
    // The pointer stays owned by the model and dies with the next setInfo, which clears the rows.
    return row >= 0 && row < rows() ? m_lsDetailObj[size_t(row)].get() : nullptr;
}

int VNAttendanceDetailTableModel::rows() const
{
    return int(m_lsDetailObj.size());
}

void* VNAttendanceDetailTableModel::recordAt(int row) const
{
    // Unlike recordOfRow this checks no range, so the caller must pass 0 to rows() - 1.
    return m_lsDetailObj[size_t(row)].get();
}

QVariant VNAttendanceDetailTableModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index)) {
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    // Has to come before the display test below, which answers any other role with an empty value.
    if (role == kCheckRole) {
        return checkData(index);
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    const VNAttendanceDetailObj* record = m_lsDetailObj[size_t(index.row())].get();
    switch (index.column()) {
    case kColChannel:
        return record->m_strChName;
    case kColStart:
        return record->m_startTime.toString(QLatin1String(kTimeFormat));
    case kColEnd:
        return record->m_endTime.toString(QLatin1String(kTimeFormat));
    default:
        return QVariant();
    }
}

bool VNAttendanceDetailTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == kCheckRole && isCell(index)) {
        // Only Qt::Checked (2) sets the mark; 0 and the partial state 1 both store 0. The base
        // class then handles the same call, with the row already updated.
        m_lsDetailObj[size_t(index.row())]->m_nChk = value.toInt() == Qt::Checked ? 1 : 0;
    }
    return FaceDbCheckTableModel::setData(index, value, role);
}
