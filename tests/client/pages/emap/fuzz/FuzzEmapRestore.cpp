// Arbitrary stored rows of one map and its objects (zoom rates of 0, below 0 or no number,
// frames outside the picture area or without size, coordinates of any value, unknown types
// and channels, a missing picture) opened in the map editor and closed again: the editor
// shows the frame inside the 210 x 180 area with a usable zoom rate, places every shown object
// at a position in int range, shows hot spots only of channels in the tree, and its close
// keeps every row.
#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QSqlQuery>
#include <QDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "FuzzReader.h"
#include "Model_ServiceLocator.h"
#include "ScratchDir.h"
#include "TreeTestSupport.h"
#include "VNEMapsModel.h"
#include "VNEditEmapWidget.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "Widget_emap_Object.h"
#include "Widget_emap_movePanel.h"
#include "widget_emap_thumbnails_preview.h"

namespace {

constexpr quint64 kChannels[] = {6000000001ull, 6000000002ull};

// The application comes first: the tree and the model below need it. It is never destroyed,
// as the database worker's connections are not: the SQL module's own statics end before a
// static application would, and its end would then reach into them.
struct App {
    App()
    {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
};

// The world below is never destroyed; its folder is, at exit.
const vntest::ScratchDir& scratch()
{
    static const vntest::ScratchDir dir("vn-emap-fuzz");
    return dir;
}

struct World {
    App app;
    QDir dir{QString::fromStdString(scratch().path())};
    treetest::CheckedTree tree;
    VNEMapsModel maps;
    QString picture;
    World()
    {
        coretest::prepareDatabase(dir.path());
        tree.load({{1, 0, "All"}, {10, 1, "dev"}}, {{kChannels[0], 10, 7, 0}, {kChannels[1], 10, 7, 1}});
        Model_ServiceLocator::vn_eMapModel = &maps;
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::gray);
        picture = dir.path() + QStringLiteral("/map.png");
        image.save(picture);
    }
};

World& world()
{
    static World* w = new World;
    return *w;
}

// A double from the input: one of the awkward values, or any bit pattern.
double value(vntest::FuzzReader& in)
{
    const uint8_t pick = in.byte();
    switch (pick % 8) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return -double(in.byte());
    case 2: return 0.0;
    case 3: return std::numeric_limits<double>::infinity();
    case 4: return double(in.byte()) * 1.5;
    default: {
        uint64_t bits = uint64_t(uint32_t(in.int32())) << 32 | uint32_t(in.int32());
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    }
}

QVariant stored(double d)
{
    // The columns refuse NULL, which is what SQLite makes of a NaN; a text takes its place.
    return std::isnan(d) ? QVariant(QStringLiteral("nan")) : QVariant(d);
}

int count(const char* table)
{
    int n = -1;
    DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table), {},
                                           [&n](QSqlQuery* q, bool ok) {
                                               if (ok && q->next()) n = q->value(0).toInt();
                                           });
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    vntest::FuzzReader in{data, size};
    DataBaseWrap* db = DataBaseWrap::getDbWrap();
    db->sendSqlexec(QStringLiteral("DELETE FROM TEmapObject"), {}, {});
    db->sendSqlexec(QStringLiteral("DELETE FROM TEmap"), {}, {});

    VNEmap map(QStringLiteral("Fuzz"), in.byte() % 4 == 0 ? QStringLiteral("/no/such/picture.png") : w.picture, nullptr);
    map.ZoomRate = value(in);
    map.CoordinateX = value(in);
    map.CoordinateY = value(in);
    map.Width = value(in);
    map.Height = value(in);
    db->sendSqlexec(QStringLiteral("INSERT INTO TEmap(Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height) "
                                   "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                    {map.Name, map.Path, stored(map.ZoomRate), stored(map.CoordinateX), stored(map.CoordinateY),
                     stored(map.Width), stored(map.Height)},
                    [&map](QSqlQuery* q, bool ok) {
                        if (ok) map.ID = q->lastInsertId().toULongLong();
                    });
    const int objects = in.byte() % 6;
    int knownSpots = 0;
    for (int i = 0; i < objects; ++i) {
        const int type = in.byte() % 4 == 3 ? int(in.byte()) : in.byte() % 2;
        const uint8_t channelPick = in.byte() % 3;
        const quint64 channel = channelPick < 2 ? kChannels[channelPick] : quint64(uint32_t(in.int32()));
        if (type == 1 || (type == 0 && channelPick < 2)) ++knownSpots;
        db->sendSqlexec(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, "
                                       "LinkMapID, Name) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                        {stored(value(in)), stored(value(in)), type, QVariant::fromValue(map.ID),
                         QVariant::fromValue(channel), QVariant::fromValue(map.ID + 1), QString(in.byte(), QLatin1Char('n'))},
                        {});
    }
    const int rowsBefore = count("TEmapObject");
    {
        VNEditEmapWidget editor;
        editor.resize(400, 300);
        editor.init(&map, 400, 300);
        const QRectF R = editor.thumbnail()->frame();
        if (!(R.x() >= 0 && R.y() >= 0 && R.right() <= 210 + 1e-9 && R.bottom() <= 180 + 1e-9 && R.width() > 0 &&
              R.height() > 0)) {
            std::abort();
        }
        if (!(std::isfinite(editor.zoomRate()) && editor.zoomRate() > 0)) std::abort();
        // Stored objects show whatever view was stored with the map (none, or no number).
        if (editor.objectWidgets().size() != knownSpots) std::abort();
        for (Widget_emap_Object* object : editor.objectWidgets()) {
            if (std::abs(object->x()) > 2000000 || std::abs(object->y()) > 2000000) std::abort();
        }
        editor.movePanel()->getSlider()->setValue(33 + in.byte());
        editor.forwordToRight();
    }
    if (count("TEmapObject") != rowsBefore || count("TEmap") != 1) std::abort();
    return 0;
}
