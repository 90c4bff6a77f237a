// The e-map restore under arbitrary stored rows: TEmap and TEmapObject rows whose columns hold
// any SQLite value (NULL, text, NaN, infinities, negative sizes, ids above 2^63, types other
// than 0 and 1) go through the start-up loads, the model's restore with a device tree and the
// per-map read. Nothing may crash; every listed map is a row of TEmap, the pairs hold only hot
// spots, a stored hot region never enters them, and a map removal takes all its rows.

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "ScratchDir.h"
#include "TreeTestSupport.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "vnTableJob.h"

namespace {

// Hands out the input byte by byte. Past the end it returns 0 instead of failing, so any input,
// even an empty one, decodes to a complete run.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_pos < m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Builds the number from eight bytes, highest first, so the full 64-bit range can occur.
    // Missing bytes count as 0.
    quint64 wide()
    {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i) {
            v = (v << 8) | next();
        }
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The first byte picks the kind of value and the next ones fill it in. Bytes 8 and 2, for example,
// give 20 + 2 = 22, a channel of the tree, and bytes 4 and 2 give -27.
QVariant anyValue(Bytes& in)
{
    switch (in.next() % 10) {
    case 0: return QVariant();
    case 1: return QVariant(qint64(in.next() % 4));
    case 2: return QVariant(qint64(in.wide()));
    // A number of 2^63 or more becomes negative here, which is how such an id is held in a signed
    // column.
    case 3: return QVariant(std::numeric_limits<double>::quiet_NaN());
    case 4: return QVariant(-double(in.next()) * 13.5);
    case 5: return QVariant(std::numeric_limits<double>::infinity());
    case 6: return QVariant(QStringLiteral("x'\"%1").arg(in.next()));
    case 7: return QVariant(QByteArray(int(in.next() % 5), char(in.next())));
    case 8: return QVariant(qint64(20 + in.next() % 4));  // a channel of the tree, or 23 (none)
    default: return QVariant(double(in.next()) / 3.0);
    }
}

// The callback writes to a local variable, so this relies on sendSqlexec running it before
// returning. A missing query counts as failure.
bool exec(const QString& sql, const QVariantList& values = {})
{
    bool ok = false;
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&ok](QSqlQuery* q, bool done) { ok = q != nullptr && done; });
    return ok;
}

// Stays at -1 if the query fails. No list size equals that and no pair count is below it, so a
// failed count ends in an abort at each place that uses it.
qint64 count(const QString& sql, const QVariantList& values = {})
{
    qint64 n = -1;
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&n](QSqlQuery* q, bool done) {
        if (done && q != nullptr && q->next()) {
            n = q->value(0).toLongLong();
        }
    });
    return n;
}

void drain()
{
    bool done = false;
    vnTableJob::post(false, [](vnDataBase&) { return true; }, [&done](bool) { done = true; }, {});
    // Stops the run when the queue does not finish in time, since the checks that follow would
    // read a half-finished state.
    if (!coretest::waitUntil([&] { return done; }, 10000)) std::abort();
}

// Drives the restore as the application does: type 1048 builds the map list, the other database
// event builds the pairs. Events of other classes are ignored and not counted, so a count of 2
// means that both steps have run.
class Receiver : public QObject
{
public:
    explicit Receiver(VNEMapsModel& model) : m_model(model) {}
    int events = 0;

protected:
    void customEvent(QEvent* e) override
    {
        if (dynamic_cast<QDataBaseEvent*>(e) == nullptr) {
            return;
        }
        ++events;
        if (e->type() == QEvent::Type(1048)) {
            m_model.createList();
        } else {
            m_model.initChMap();
        }
    }

private:
    VNEMapsModel& m_model;
};

// Runs for every input but sets things up only once, as the process handles many inputs and can
// have just one QCoreApplication. That object keeps referring to argc and argv, so they have to be
// static too.
void ensureWorld()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    // The application and the database are never destroyed; their folder is, at exit.
    static const vntest::ScratchDir home("vn-emap-model-fuzz");
    static bool ready = false;
    (void)app;
    if (!ready) {
        coretest::prepareDatabase(QString::fromStdString(home.path()));
        if (DataBaseWrap::getDbWrap() == nullptr || !DataBaseWrap::getDbWrap()->openError().isEmpty()) std::abort();
        ready = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureWorld();
    Bytes in(data, size);
    // Rows of the previous input are removed first, so that a result depends on the current input
    // alone.
    if (!exec(QStringLiteral("DELETE FROM TEmapObject")) || !exec(QStringLiteral("DELETE FROM TEmap"))) std::abort();
    const int maps = in.next() % 5;
    for (int i = 0; i < maps && in.more(); ++i) {
        exec(QStringLiteral("INSERT INTO TEmap(ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height) "
                            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
             {qint64(in.next() % 6 + 1), anyValue(in), anyValue(in), anyValue(in), anyValue(in), anyValue(in),
              anyValue(in), anyValue(in)});
    }
    const int objects = in.next() % 12;
    for (int i = 0; i < objects && in.more(); ++i) {
        exec(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, "
                            "Name, ColorName, picType, Reserve4) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {anyValue(in), anyValue(in), anyValue(in), qint64(in.next() % 7), anyValue(in), anyValue(in),
              anyValue(in), anyValue(in), anyValue(in), anyValue(in)});
    }

    treetest::CheckedTree tree;
    // Channels 20 to 22 exist and 23 does not, which matches the ids that anyValue prefers.
    tree.load({{1, 0, "Top"}, {5, 1, "door"}}, {{20, 5, 100, 0}, {21, 5, 100, 1}, {22, 5, 100, 2}});
    VNEMapsModel model;
    Model_ServiceLocator::vn_eMapModel = &model;
    Receiver receiver(model);
    model.init(&receiver);
    // Nothing may be checked before both steps of the restore are done.
    if (!coretest::waitUntil([&] { return receiver.events >= 2; }, 10000)) std::abort();

    // Counted in the table and not taken from `maps`, because the input can end early and inserts
    // can be refused.
    const qint64 rows = count(QStringLiteral("SELECT count(*) FROM TEmap"));
    if (model.toList().size() != rows) std::abort();
    const qint64 hotSpots = count(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE ChannelID NOTNULL"));
    int pairs = 0;
    for (quint64 ch : {20, 21, 22, 23}) {
        pairs += model.emapsOfChannel(ch).size();
    }
    // This is an upper bound and not an equality: stored channel ids can lie outside 20 to 23, and
    // those rows are missing from the sum.
    if (pairs > hotSpots) std::abort();

    for (VNEmap* map : model.toList()) {
        QList<VNEmapObject*> read;
        VNEmapObjectTable().getEmapObjectsByEmapID(map->ID, read);
        for (VNEmapObject* o : read) {
            if (o->EmapID != map->ID) std::abort();
            // The inserts put arbitrary values into both link columns. The read has to return only
            // the one that fits the type and leave the other at 0.
            if (o->Type == VNEmapObject::kHotSpot && o->LinkMapID != 0) std::abort();
            if (o->Type == VNEmapObject::kHotRegion && o->ChannelID != 0) std::abort();
        }
        // The records read belong to the caller.
        qDeleteAll(read);
    }
    // An input that is used up yields 0 here, so short inputs take the removal path as well.
    if (!model.toList().isEmpty() && in.next() % 2 == 0) {
        VNEmap* first = model.toList().first();
        // Copied before the removal, since the record must not be used once the model has given it
        // up.
        const quint64 id = first->ID;
        if (!model.removeEMap(first)) std::abort();
        drain();
        if (count(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE EmapID = ?"), {qint64(id)}) != 0) std::abort();
    }
    Model_ServiceLocator::vn_eMapModel = nullptr;
    // Jobs still queued run now, while the tree and the model are alive, and do not spill over
    // into the next input.
    drain();
    return 0;
}
