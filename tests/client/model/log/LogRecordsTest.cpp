// The records' ownership in the search result event, and the log type catalogue.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

#include "QlogEvent.h"
#include "VNAlarmLog.h"
#include "VNEventTypes.h"
#include "VNLog.h"
#include "VNLogTypeInfo.h"
#include "VNOperationLog.h"
#include "VNSystemLog.h"

namespace {

struct Records {
    QList<VNLogBaseClass*> list = {new VNAlarmLog, new VNOperationLog, new VNSystemLog};
    QList<QPointer<VNLogBaseClass>> watched;
    Records()
    {
        for (VNLogBaseClass* r : list) {
            watched << QPointer<VNLogBaseClass>(r);
        }
    }
    int alive() const
    {
        int n = 0;
        for (const auto& r : watched) {
            n += r.isNull() ? 0 : 1;
        }
        return n;
    }
};

TEST(LogResultEvent, EachRecordHasExactlyOneOwner)
{
    {
        // An event nobody took the records from frees them; the builder's list is emptied.
        Records r;
        auto event = std::make_unique<QlogEvent>(VNEvent::LogQuery, r.list, nullptr);
        EXPECT_TRUE(r.list.isEmpty());
        EXPECT_EQ(event->logs().size(), 3);
        event.reset();
        EXPECT_EQ(r.alive(), 0);
    }
    {
        // Taken records outlive the event and belong to the taker.
        Records r;
        auto event = std::make_unique<QlogEvent>(VNEvent::LogQuery, r.list, nullptr);
        QList<VNLogBaseClass*> taken = event->takeLogs();
        EXPECT_TRUE(event->logs().isEmpty());
        event.reset();
        EXPECT_EQ(r.alive(), 3);
        qDeleteAll(taken);
    }
    {
        // A receiver deleted before delivery: the posted event and its records go with it.
        Records r;
        auto* receiver = new QObject;
        QCoreApplication::postEvent(receiver, new QlogEvent(VNEvent::LogQuery, r.list, receiver));
        delete receiver;
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(r.alive(), 0);
    }
}

TEST(LogTypeCatalogue, ListsEveryKindWithTheAllKindsKeyFirst)
{
    const VNLogTypeInfo plain(false);
    const VNLogTypeInfo extras(true);
    auto values = [](const QList<VNLogTypeInfo::Entry>& list) {
        QList<int> out;
        for (const auto& e : list) {
            out << e.first;
        }
        return out;
    };
    EXPECT_EQ(values(plain.alarmList()), (QList<int>{20, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(values(extras.alarmList()), (QList<int>{20, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(values(plain.operationList()), (QList<int>{13, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(values(plain.systemList()), (QList<int>{8, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(plain.list(3), nullptr);

    // The process's catalogue follows the settings, where no edition sets the extras.
    EXPECT_EQ(VNLog::getLogSubTypeList(0).size(), 13);
    EXPECT_EQ(VNLog::getLogSubTypeList(1).size(), 10);
    EXPECT_EQ(VNLog::getLogSubTypeList(2).size(), 8);
    EXPECT_TRUE(VNLog::getLogSubTypeList(5).isEmpty());
    EXPECT_TRUE(VNLog::getLogSubTypeList(-1).isEmpty());
}

}  // namespace
