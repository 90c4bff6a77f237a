/*
 * Presents a borrowed list of records as a table and keeps the check marks, record states and
 * header box in step. Rows are plain list positions, shared by the records, m_checked and m_paths,
 * so reordering the list would detach checks and paths from their files. Checking a row writes
 * both m_checked and the record's state, then resets the model and signals the header. Progress
 * reports arrive through updateDownloadState, and paths through updateDownloadFilePath.
 * setRecfileInfo has to come first, since without a list the table has no rows.
 */
#include "VNPBDownloadFileModel.h"

#include "PlainText.h"
#include "XmlLanguage.h"

namespace {

// One text per entry of Column, in the same order. The length also sets the column count, so a new
// column needs an entry here as well as in the enum.
constexpr int kHeaderTextIds[] = {107, 267, 77, 248, 268, 1115};
constexpr int kUncheckedText = 835;
constexpr int kWaitingText = 836;
constexpr int kFinishedText = 838;
constexpr int kFailedText = 1452;
// A double, so that dividing a byte count keeps the fraction: 1572864 bytes show as 1.50M.
constexpr double kBytesPerMiB = 1048576.0;
// Where the time of day begins in "yyyy-mm-dd hh:mm:ss".
constexpr int kTimeOfDayAt = 11;

QString timeText(const DateTime& t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The begin time carries the daylight-saving marker of its spare byte before the time of day.
QString beginText(const DateTime& t)
{
    // The insertion relies on the zero-padded fields of timeText: 2024-03-05 07:08:09 with marker
    // 1 becomes 2024-03-05 DST1-07:08:09.
    QString text = timeText(t);
    if (t.reserved == 1) {
        text.insert(kTimeOfDayAt, QStringLiteral("DST1-"));
    } else if (t.reserved == 2) {
        text.insert(kTimeOfDayAt, QStringLiteral("DST2-"));
    }
    return text;
}

} // namespace

VNPBDownloadFileModel::VNPBDownloadFileModel() : VnTableModel(nullptr)
{
    for (int id : kHeaderTextIds) {
        m_headers << LoadStringFromID(id);
    }
}

// Writes into the borrowed list, so the list must outlive the model.
VNPBDownloadFileModel::~VNPBDownloadFileModel()
{
    if (m_files == nullptr) {
        return;
    }
    for (_recfile_info_t& file : *m_files) {
        file.nDownloadState = kStateUnchecked;
        file.nDownloadProgress = 0;
    }
}

void VNPBDownloadFileModel::setRecfileInfo(QList<_recfile_info_t>* files)
{
    beginResetModel();
    m_files = files;
    m_checked.clear();
    m_paths = QStringList();
    if (files != nullptr) {
        for (int i = 0; i < files->size(); ++i) {
            // An empty path per record gives updateDownloadFilePath a slot to fill; it ignores
            // rows beyond these slots.
            m_paths << QString();
        }
    }
    endResetModel();
}

int VNPBDownloadFileModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_files == nullptr ? 0 : m_files->size();
}

int VNPBDownloadFileModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant VNPBDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size()) {
        return m_headers[section];
    }
    return QVariant();
}

QModelIndex VNPBDownloadFileModel::index(int row, int column, const QModelIndex& parent) const
{
    // Checked against the list's present size, so a row that no longer exists gets an invalid
    // index.
    if (parent.isValid() || !inRange(row) || column < 0 || column >= m_headers.size()) {
        return QModelIndex();
    }
    return createIndex(row, column);
}

QVariant VNPBDownloadFileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !inRange(index.row())) {
        return QVariant();
    }
    const _recfile_info_t& file = m_files->at(index.row());
    switch (index.column()) {
    case kColumnCheck:
        return role == kCheckRole ? QVariant(m_checked.contains(index.row())) : QVariant();
    case kColumnBegin:
        return role == Qt::DisplayRole ? QVariant(beginText(file.fileInfo.begin)) : QVariant();
    case kColumnEnd:
        return role == Qt::DisplayRole ? QVariant(timeText(file.fileInfo.end)) : QVariant();
    case kColumnSize:
        return role == Qt::DisplayRole ? QVariant(QString::asprintf("%0.2fM", file.fileInfo.size / kBytesPerMiB))
                                       : QVariant();
    case kColumnState:
        if (role == Qt::DisplayRole) {
            switch (file.nDownloadState) {
            case kStateUnchecked: return LoadStringFromID(kUncheckedText);
            case kStateWaiting: return LoadStringFromID(kWaitingText);
            // No text while downloading, as the delegate draws a bar there. With progress still at
            // 0 there is no bar either, and the cell stays blank.
            case kStateDownloading: return QVariant();
            case kStateFailed: return LoadStringFromID(kFailedText);
            // Covers the finished state and any value outside the enum.
            default: return LoadStringFromID(kFinishedText);
            }
        }
        if (role == kProgressRole && file.nDownloadState == kStateDownloading && file.nDownloadProgress > 0) {
            return file.nDownloadProgress;
        }
        return QVariant();
    case kColumnPath: {
        const QString path = m_paths.value(index.row());
        if (path.isEmpty()) return QVariant();
        // The cell shortens the path in the middle; its tool tip holds it whole.
        if (role == Qt::ToolTipRole) return PlainText::toolTip(path);
        return role == kPathRole ? QVariant(path) : QVariant();
    }
    default:
        return QVariant();
    }
}

// Touches the check list and the state only: checking a finished row again sets it back to
// waiting, while its progress and path stay as they were.
bool VNPBDownloadFileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != kCheckRole || !index.isValid() || !inRange(index.row())) {
        return VnTableModel::setData(index, value, role);
    }
    const int row = index.row();
    int state = kStateUnchecked;
    // A row is listed once however often it is checked, so that it is fetched once.
    if (value.toInt() == 2) {
        if (!m_checked.contains(row)) {
            m_checked.append(row);
        }
        state = kStateWaiting;
    } else {
        // Removing one entry is enough because no row is listed twice; for a row that was not
        // checked this does nothing.
        m_checked.removeOne(row);
    }
    (*m_files)[row].nDownloadState = state;
    // Comes after both writes, so views and the header's receiver read the new state.
    reset();
    emit checkStateToHeaderView(headerState());
    return true;
}

Qt::ItemFlags VNPBDownloadFileModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == kColumnCheck ? flags | Qt::ItemIsUserCheckable : flags;
}

// Ends in a full reset rather than a change of one cell, so attached views re-read every row and
// lose their selection.
void VNPBDownloadFileModel::updateDownloadState(int row, int progress, int state)
{
    if (inRange(row)) {
        (*m_files)[row].nDownloadProgress = progress;
        (*m_files)[row].nDownloadState = state;
    }
    reset();
}

void VNPBDownloadFileModel::updateDownloadFilePath(int row, const QString& path)
{
    // Two separate bounds: this one protects the path slots, while the later one makes sure the
    // record still exists before a cell is announced as changed.
    if (row < 0 || row >= m_paths.size()) {
        return;
    }
    m_paths[row] = path;
    if (inRange(row)) {
        const QModelIndex cell = index(row, kColumnPath);
        emit dataChanged(cell, cell);
    }
}

// A failed row keeps the answer false: with three rows checked, two finished and one failed, 2 is
// compared with 3. A checked row that has left the list counts as unfinished too.
bool VNPBDownloadFileModel::IsDownloadCompleted() const
{
    int finished = 0;
    for (int row : m_checked) {
        if (inRange(row) && m_files->at(row).nDownloadState == kStateFinished) {
            ++finished;
        }
    }
    return finished == m_checked.size();
}

void VNPBDownloadFileModel::updateHeaderView()
{
    emit checkStateToHeaderView(headerState());
}

double VNPBDownloadFileModel::checkedSizeMiB() const
{
    double total = 0;
    for (int row : m_checked) {
        if (inRange(row)) {
            total += m_files->at(row).fileInfo.size / kBytesPerMiB;
        }
    }
    return total;
}

// Rebuilds the check list from scratch in row order and overwrites every record's state, finished
// and failed ones included. Unlike setData it reports the total size and sends no header state,
// since the state came in as the argument.
void VNPBDownloadFileModel::headerViewStateToTable(int state)
{
    m_checked.clear();
    double total = 0;
    const bool all = state == kHeaderAll;
    if (m_files != nullptr) {
        for (int row = 0; row < m_files->size(); ++row) {
            (*m_files)[row].nDownloadState = all ? kStateWaiting : kStateUnchecked;
            if (all) {
                m_checked.append(row);
                total += m_files->at(row).fileInfo.size / kBytesPerMiB;
            }
        }
    }
    emit updateSelectFileSizeReq(total);
    reset();
}

// Comparing counts suffices because each row is listed at most once: 3 checked of 5 gives
// kHeaderSome. The empty case is tested first, or a table without rows would compare 0 with 0 and
// report kHeaderAll.
int VNPBDownloadFileModel::headerState() const
{
    if (m_checked.isEmpty()) {
        return kHeaderNone;
    }
    return m_checked.size() == rowCount() ? kHeaderAll : kHeaderSome;
}

// Nothing happens between the two calls because callers have already changed the data; the pair
// only tells views to read everything again.
void VNPBDownloadFileModel::reset()
{
    beginResetModel();
    endResetModel();
}
