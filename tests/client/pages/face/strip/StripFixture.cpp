/*
 * Plays the operator for modal boxes that would otherwise block a test, and builds the
 * single-device world the strip tests run in. QuestionAnswerer polls for question boxes,
 * FileChoice replaces the runner of the file chooser, and the fixture's static helpers arm an
 * action for a dialog that is still to open, so they are called before the step that opens it.
 * build() must run before dev(), engine() or sim() is used.
 */
#include "StripFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "AddOptionDialog.h"
#include "Dialog_Base.h"
#include "FaceOperateObj.h"
#include "TestMedia.h"
#include "VNFileDialog.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "WhenShown.h"

namespace striptest {

QuestionAnswerer::QuestionAnswerer(QMessageBox::StandardButton answer) : m_timer(std::make_unique<QTimer>())
{
    m_timer->setInterval(10);
    // A modal box runs its own event loop, so the timer still fires while the code that opened the
    // box waits.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        asked << box->text();
        // `answer` must be one of the box's buttons: QMessageBox::button() returns null for
        // others.
        box->button(answer)->click();
    });
    m_timer->start();
}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the full type
// to delete it.
QuestionAnswerer::~QuestionAnswerer() = default;

FileChoice::FileChoice(QStringList paths)
{
    // The previous runner is put back by the destructor, so nested choices must end in reverse
    // order.
    m_previous = VNFileDialog::setRunner([this, paths](QFileDialog& dialog, const VNFileDialog& wrapper) {
        ++shown;
        filter = wrapper.m_strFilter;
        folder = wrapper.m_strDir;
        // A cancelled chooser is still counted, with its filter and folder recorded.
        if (paths.isEmpty()) return int(QDialog::Rejected);
        // The dialog reads several typed names as "a" "b" in its folder.
        dialog.setDirectory(QFileInfo(paths.first()).absolutePath());
        // Only file names are typed, so all paths must share the first one's folder: /a/x.jpg and
        // /a/y.jpg become "x.jpg" "y.jpg" in /a.
        QStringList quoted;
        for (const QString& path : paths) quoted << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(quoted.join(' '));
        return int(QDialog::Accepted);
    });
}

FileChoice::~FileChoice()
{
    VNFileDialog::setRunner(std::move(m_previous));
}

devsim::SimFacePlan StaffPlan(int snaps)
{
    devsim::SimFacePlan plan = facepagetest::TodayFaces(snaps);
    plan.groups = {{1, "Staff", 0, 0}, {2, "Stranger", 0, 0}};
    plan.persons = {{1, "Ann", 1, 1}, {2, "Bob", 1, 2}, {3, "Cy", 1, 3}};
    return plan;
}

void StripFixture::SetUp()
{
    QStandardPaths::setTestModeEnabled(true);
    watchdog = std::make_unique<facetest::ModalWatchdog>();
    ASSERT_TRUE(scratch.isValid());
}

void StripFixture::TearDown()
{
    drain();
    world.reset();
    drain();
    // These statics outlive the fixture; a value left here would carry over into the next test.
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    watchdog.reset();
}

void StripFixture::build(const devsim::SimFacePlan& plan, int channels)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    pagetest::DeviceSpec spec;
    spec.id = 100;
    spec.channels = channels;
    world->add(spec);
    world->build();
    pagetest::TestDevice* added = world->devices.front().get();
    world->group(added)->m_bFaceDevice = true;
    device = facepagetest::MakeFaceDevice(added, &log, &sent);
    device.facade->sim.SetPlan(plan);
}

void StripFixture::drain()
{
    facepagetest::Drain();
}

QList<QJsonObject> StripFixture::sentData(const QString& type) const
{
    QList<QJsonObject> out;
    // A message without a "data" object adds an empty one, so the list keeps one entry per
    // message.
    for (const QJsonObject& message : sent.of(type)) out << message.value(QStringLiteral("data")).toObject();
    return out;
}

QString StripFixture::scratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return path;
}

QString StripFixture::pictureFile(const QString& name, int person)
{
    const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(person);
    return scratchFile(name, QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())));
}

void StripFixture::whenPickerShown(std::function<void(VNRepeatSelSnapedFacePicDialog*)> act)
{
    dialogtest::whenShown<VNRepeatSelSnapedFacePicDialog>(
        [act](Dialog_Base*, VNRepeatSelSnapedFacePicDialog* picker) { act(picker); });
}

void StripFixture::chooseSource(const char* button)
{
    // Copied into a QString because the click happens later, when the caller's pointer may be
    // gone.
    const QString name = QLatin1String(button);
    dialogtest::whenShown<AddOptionDialog>([name](Dialog_Base*, AddOptionDialog* options) {
        options->findChild<QPushButton*>(name)->click();
    });
}

}  // namespace striptest
