#include "VNFaceConfigModel.h"

#include <QJsonArray>

namespace {

const char* const kFaceListColumnKeys[] = {nullptr, "Name", "IdCode", "Phone", nullptr};

}  // namespace

VNFaceConfigModel::VNFaceConfigModel(QObject* parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

VNFaceConfigModel::~VNFaceConfigModel() = default;

void VNFaceConfigModel::setHorizontalHeaderList()
{
    m_headers = QStringList{QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("ID Code"),
                            QStringLiteral("Phone Number"), QStringLiteral("Operation")};
}

QList<QJsonObject> VNFaceConfigModel::facesOfReply(const QJsonObject& data)
{
    // A device may claim more faces than it sent: rows stop at the end of the array.
    const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
    const int count = qMin(data.value(QStringLiteral("Count")).toInt(), faces.size());
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i) {
        if (faces.at(i).isObject()) {
            out.append(faces.at(i).toObject());
        }
    }
    return out;
}

void VNFaceConfigModel::setInfo(const QList<QJsonObject>& list)
{
    beginResetModel();
    m_rows = list;
    endResetModel();
}

QList<int> VNFaceConfigModel::getChkLs() const
{
    // Checks are row numbers kept across pages; a shorter page leaves some past its end.
    QList<int> out;
    for (int row : m_checked) {
        if (row < m_rows.size()) {
            out.append(row);
        }
    }
    return out;
}

QJsonObject VNFaceConfigModel::getInfo(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QJsonObject();
}

void VNFaceConfigModel::clearChk()
{
    m_checked.clear();
}

void VNFaceConfigModel::clearAll()
{
    beginResetModel();
    m_rows.clear();
    m_checked.clear();
    endResetModel();
}

int VNFaceConfigModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int VNFaceConfigModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex VNFaceConfigModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, const_cast<QJsonObject*>(&m_rows.at(row)));
}

Qt::ItemFlags VNFaceConfigModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kColNo) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant VNFaceConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return QVariant();
}

QVariant VNFaceConfigModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_headers.size()) {
        return QVariant();
    }
    switch (role) {
    case Qt::TextAlignmentRole:
        return kAlignCentre;
    case Qt::DisplayRole: {
        const char* key = kFaceListColumnKeys[index.column()];
        if (key == nullptr) {
            return QVariant();
        }
        return m_rows.at(index.row()).value(QLatin1String(key)).toVariant().toString();
    }
    case kCheckRole:
        if (index.column() != kColNo) {
            return QVariant();
        }
        return m_checked.contains(index.row());
    default:
        return QVariant();
    }
}

bool VNFaceConfigModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != kCheckRole || !index.isValid() || index.row() >= m_rows.size()) {
        return true;
    }
    if (value.toInt() == Qt::Checked) {
        m_checked.append(index.row());
    } else {
        m_checked.removeOne(index.row());
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

void VNFaceConfigModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_checked.clear();
    if (state == Qt::Checked) {
        for (int row = 0; row < m_rows.size(); ++row) {
            m_checked.append(row);
        }
    }
    endResetModel();
}

int VNFaceConfigModel::headerState() const
{
    const int checked = getChkLs().size();
    if (checked == 0) {
        return Qt::Unchecked;
    }
    return checked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked;
}
