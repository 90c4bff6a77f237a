/*
 * Shows face records as the device sent them, as JSON objects, and looks a cell's text up by key
 * only when a view asks for it. A reply passes through facesOfReply() and then setInfo();
 * getInfo() hands a whole record back, with the fields no column shows.
 */
#include "VNFaceConfigModel.h"

#include <QDebug>
#include <QJsonArray>
#include <QVariant>

#include "JsonInt64.h"

namespace {

// Indexed by column, so it needs one entry per header text, in the same order. nullptr marks a
// column without text from the record: the number and the operation buttons.
const char* const kFaceListColumnKeys[] = {nullptr, "Name", "IdCode", "Phone", nullptr};

}  // namespace

VNFaceConfigModel::VNFaceConfigModel(QObject* parent) : FaceDbCheckTableModel(kCheckRole, true, parent)
{
    setHorizontalHeaderList();
}

VNFaceConfigModel::~VNFaceConfigModel() = default;

void VNFaceConfigModel::setHorizontalHeaderList()
{
    setHeaders({QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("ID Code"),
                QStringLiteral("Phone Number"), QStringLiteral("Operation")});
}

QList<QJsonObject> VNFaceConfigModel::facesOfReply(const QJsonObject& data)
{
    // The rows are the faces the device sent, whatever its "Count" says: a count above the
    // array adds nothing, and one below it would hide persons the device holds.
    const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
    const QJsonValue count = data.value(QStringLiteral("Count"));
    qint64 said = 0;
    static bool s_logged = false;
    // A reply without "Count" is no mismatch. The flag is static, so one warning is written per
    // run, however many replies disagree. With a "Count" of 5 and 3 objects in the array, the
    // warning appears and 3 rows result.
    if (!s_logged && !count.isUndefined() && !(vnjson::readInt64(count, said) && said == faces.size())) {
        s_logged = true;
        qWarning().noquote() << "face list answer says Count" << count.toVariant().toString() << "but holds"
                             << faces.size() << "faces; the faces are taken";
    }
    QList<QJsonObject> out;
    for (int i = 0; i < faces.size(); ++i) {
        // Skipping an entry moves the later ones up, so a row number need not equal the position
        // in "FaceInfo".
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

QJsonObject VNFaceConfigModel::getInfo(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QJsonObject();
}

void VNFaceConfigModel::clearAll()
{
    beginResetModel();
    m_rows.clear();
    // Check marks are row numbers; left in place, they would mark whatever faces fill those rows
    // next.
    clearChk();
    endResetModel();
}

int VNFaceConfigModel::rows() const
{
    return m_rows.size();
}

void* VNFaceConfigModel::recordAt(int row) const
{
    return const_cast<QJsonObject*>(&m_rows.at(row));
}

QVariant VNFaceConfigModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index)) {
        return QVariant();
    }
    switch (role) {
    case Qt::TextAlignmentRole:
        return kAlignCentre;
    case Qt::DisplayRole: {
        // isCell() has limited the column to the header count, which keeps this lookup inside the
        // key table.
        const char* key = kFaceListColumnKeys[index.column()];
        if (key == nullptr) {
            return QVariant();
        }
        // Going through a variant lets a number show as text too; a missing key gives an empty
        // string.
        return m_rows.at(index.row()).value(QLatin1String(key)).toVariant().toString();
    }
    case kCheckRole:
        return checkData(index);
    default:
        return QVariant();
    }
}
