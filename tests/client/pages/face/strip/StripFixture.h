#pragma once

// The face picture strip and the snapshot picker over a real face request object whose
// device answers from the device simulator's face analytics in this process (the face page
// tests' facade), and the operator's side of their modal boxes: the question box, the
// picture-source dialog, the file chooser and the snapshot picker.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "FacePageFixture.h"
#include "FaceWidgetsSupport.h"
#include "ModalWatchdog.h"
#include "VNFileDialog.h"

class QObject;
class QTimer;
class VNRepeatSelSnapedFacePicDialog;

namespace striptest {

// Answers every question box shown while it lives with `answer`, and keeps their texts.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(QMessageBox::StandardButton answer);
    ~QuestionAnswerer();
    QStringList asked;

private:
    std::unique_ptr<QTimer> m_timer;
};

// Gives every file chooser shown while it lives the files `paths` (none: it is cancelled).
class FileChoice
{
public:
    explicit FileChoice(QStringList paths);
    ~FileChoice();
    int shown = 0;
    QString filter;
    QString folder;

private:
    VNFileDialog::Runner m_previous;
};

// Persons 1 to 3 in group "Staff" (Id 1), group "Stranger" (Id 2), `snaps` snapped faces of
// today (TodayFaces).
devsim::SimFacePlan StaffPlan(int snaps);

class StripFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One face device (id 100) with `channels` channels whose analytics hold `plan`.
    void build(const devsim::SimFacePlan& plan, int channels = 2);
    void drain();

    DeviceIteminfo* dev() const { return device.dev(); }
    FaceOperateObj* engine() const { return device.engine(); }
    devsim::CSimFaceAnalytics& sim() const { return device.facade->sim; }
    // The "data" of every message of that type sent so far, in order.
    QList<QJsonObject> sentData(const QString& type) const;
    // Writes FacePicture(person) as a JPEG file of that name into the scratch folder.
    QString pictureFile(const QString& name, int person);
    QString scratchFile(const QString& name, const QByteArray& bytes);

    // Runs `act` on the next snapshot picker shown; the act must end it.
    static void whenPickerShown(std::function<void(VNRepeatSelSnapedFacePicDialog*)> act);
    // Clicks the named button of the next picture-source dialog.
    static void chooseSource(const char* button);

    livetest::FacadeLog log;
    facepagetest::SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    facepagetest::FaceDevice device;
    QTemporaryDir scratch;
    std::unique_ptr<facetest::ModalWatchdog> watchdog;
};

}  // namespace striptest
