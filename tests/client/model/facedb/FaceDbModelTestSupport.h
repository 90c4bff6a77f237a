#ifndef VN_TESTS_FACEDB_MODEL_TEST_SUPPORT_H
#define VN_TESTS_FACEDB_MODEL_TEST_SUPPORT_H

// Helpers of the face database model tests: a device list installed in the service locator
// with face-capable devices made in the test, and readers that turn a model's column or
// signals into lists a failure prints as the operator would see them.

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>
#include <vector>

#include "DevListTestSupport.h"
#include "QtPrinters.h"

namespace facedbtest {

struct FaceDevSpec {
    quint64 id = 0;
    QString name;
    bool supportsFaces = true;
    bool loggedIn = false;
    bool hasEngine = false;
};

// The device list of the service locator for the life of the object, holding the devices.
class InstalledDevices
{
public:
    explicit InstalledDevices(const std::vector<FaceDevSpec>& specs);
    ~InstalledDevices();
    InstalledDevices(const InstalledDevices&) = delete;
    InstalledDevices& operator=(const InstalledDevices&) = delete;

    DeviceIteminfo* device(quint64 id) const;

private:
    devlisttest::OwningEquipmentModel m_model;
};

// One column of a model as text, rows top to bottom ("-" for an invalid value).
QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole);
// The int argument of each emission of a one-int signal.
std::vector<int> Ints(const QSignalSpy& spy);
std::vector<int> Std(const QList<int>& list);

}  // namespace facedbtest

#endif
