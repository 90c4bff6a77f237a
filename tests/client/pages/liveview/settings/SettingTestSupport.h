#pragma once

// Helpers of the channel image settings tests: the dialog's form on a bare widget (for the
// tab classes on their own), devices of the kinds the tabs tell apart, and the device's
// answers as the parameter worker delivers them.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include "CellTestSupport.h"
#include "ui_PreviewVideoSetting.h"

namespace settingtest {

using celltest::FacadeLog;
using celltest::Kind;
using celltest::TestDevice;
using livetest::Text;
using livetest::LastToast;
using livetest::MarkToasts;

// The dialog's form set up on a plain widget, as the tabs see it inside the dialog.
struct Form {
    QWidget widget;
    Ui_PreviewVideoSetting ui;
    Form() { ui.setupUi(&widget); }
};

// Delivers a parameter answer (1027 query, 1028 set) to `to` now.
void Answer(QObject* to, int eventType, int command, int result, const QByteArray& text = QByteArray());
QJsonObject ObjectOf(const QString& text);
QByteArray Json(const QJsonObject& object);
QByteArray Json(const QJsonArray& array);

// Services in account mode and devices of the tabs' kinds.
class SettingFixture : public celltest::CellFixture
{
protected:
    // An IP camera; `light` gives it light and siren settings.
    TestDevice* AddCamera(quint64 id, bool light, int channels = 2);
    // A recorder of the given device type whose first `analog` channels are analog.
    TestDevice* AddRecorder(quint64 id, int devType, int analog, int channels = 4);
    // Gives the device another capability value and reads the report again.
    static void SetCapability(TestDevice* device, const char* key, int value);
};

}  // namespace settingtest
