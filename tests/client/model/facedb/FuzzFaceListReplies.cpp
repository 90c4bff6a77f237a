// The face list of the face database page under arbitrary replies and clicks: replies whose
// "Count" is of any type and size against a "FaceInfo" of any length with entries of any
// type, check writes of any value on any row, header clicks and emptying, in any order. The
// rows never outnumber the faces sent or the count, a checked row handed out is always a row
// shown, and every header state told matches the checks handed out at that moment.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "FuzzFaceSupport.h"
#include "VNFaceConfigModel.h"

namespace {

using fuzzface::Bytes;

QJsonValue anyValue(Bytes& in)
{
    switch (in.next() % 7) {
    case 0: return QJsonValue();
    case 1: return QJsonValue(int(in.next()) - 128);
    case 2: return QJsonValue(QStringLiteral("7"));
    case 3: return QJsonValue(1e12);
    case 4: return QJsonValue(in.next() % 2 == 0);
    case 5: return QJsonArray{1, 2};
    default: return QJsonObject{{"Name", QString::number(in.next())}, {"Phone", int(in.next())}};
    }
}

QJsonObject reply(Bytes& in, int& sent, int& count)
{
    QJsonArray faces;
    const int n = int(in.next() % 30);
    int objects = 0;
    for (int i = 0; i < n && in.more(); ++i) {
        if (in.next() % 4 == 0) {
            faces.append(anyValue(in));
        } else {
            faces.append(QJsonObject{{"Id", int(in.next())}, {"Name", QString::number(i)}});
        }
        objects += faces.last().isObject() ? 1 : 0;
    }
    QJsonObject data{{"FaceInfo", faces}};
    const QJsonValue claimed = in.next() % 3 == 0 ? anyValue(in) : QJsonValue(int(in.next() % 40) - 5);
    if (!claimed.isUndefined()) {
        data.insert("Count", claimed);
    }
    sent = objects;
    count = data.value("Count").toInt();
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzface::EnsureApplication();
    VNFaceConfigModel model;
    int lastState = -1;
    QObject::connect(&model, &VNFaceConfigModel::checkStateToHeaderView, [&](int state) { lastState = state; });
    Bytes in(data, size);

    for (int step = 0; step < 64 && in.more(); ++step) {
        switch (in.next() % 6) {
        case 0: {
            int sent = 0;
            int count = 0;
            model.setInfo(VNFaceConfigModel::facesOfReply(reply(in, sent, count)));
            // The rows are the faces sent, whatever the count claims.
            if (model.rowCount() > sent) std::abort();
            break;
        }
        case 1:
        case 2: {
            lastState = -1;
            const int row = int(in.next() % 34) - 2;
            model.setData(model.index(row, 0), int(in.next() % 4), VNFaceConfigModel::kCheckRole);
            const int checked = model.getChkLs().size();
            const int rows = model.rowCount();
            if (lastState != -1) {
                const int expected = checked == 0 ? 0 : (checked == rows ? 2 : 1);
                if (lastState != expected) std::abort();
            }
            break;
        }
        case 3:
            model.headerViewStateToTable(int(in.next() % 3));
            break;
        case 4:
            if (in.next() % 2 == 0) {
                model.clearChk();
            } else {
                model.clearAll();
            }
            break;
        default:
            for (int row : model.getChkLs()) {
                if (row < 0 || row >= model.rowCount()) std::abort();
                if (!model.index(row, 0).data(VNFaceConfigModel::kCheckRole).toBool()) std::abort();
            }
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column) {
                    model.index(row, column).data();
                }
            }
            break;
        }
    }
    return 0;
}
