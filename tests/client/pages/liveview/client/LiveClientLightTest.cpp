// The light and siren buttons in a login straight to the simulated recorder: selecting the
// cell of a channel with a white light reads the channel's live record once and shows it on
// the buttons; each click reads it again and writes it back with the buttons' states, the
// rest as the device holds it; switching the siren on asks first; a write the device
// refuses unchecks both buttons.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "PreviewVideoFrame.h"
#include "SimBytes.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "ui_VNPreview.h"

namespace {

using namespace liveview_client;

constexpr uint32_t kLightChannel = 1;
constexpr uint16_t kParamQuery = 211;
constexpr uint16_t kParamWrite = 216;
constexpr uint16_t kLiveParam = 715;
constexpr int kAnswerWaitMs = 10000;
constexpr int kSirenQuestionText = 501;
constexpr int kYesText = 315;

// Offsets of the live record's fields.
enum : std::size_t {
    kIntCross = 8,
    kPreviewAudio = 12,
    kFloodLightMode = 13,
    kFloodLightValue = 14,
    kAudioAlarm = 15,
    kFlashLight = 16,
    kLineOutVolume = 17,
    kFlashFrequency = 18,
    kOperBtn = 22,
    kOnvifVersion = 24,
};

// The channel's record as the device holds it: the siren on, the light off, every other
// field set so that a write that loses one shows.
std::vector<uint8_t> deviceRecord()
{
    std::vector<uint8_t> record(devsim::CSimParamHandler::kLiveRecordBytes, 0);
    devsim::SimSet<uint32_t>(record, 0, uint32_t(record.size()));
    devsim::SimSet<uint32_t>(record, 4, 1u << kLightChannel);
    devsim::SimSet<uint32_t>(record, kIntCross, 3);
    record[kPreviewAudio] = 1;
    record[kFloodLightMode] = 0;
    record[kFloodLightValue] = 70;
    record[kAudioAlarm] = 1;
    record[kFlashLight] = 1;
    record[kLineOutVolume] = 5;
    record[kFlashFrequency] = 2;
    devsim::SimSetText(record, kOnvifVersion, 40, "2.6");
    return record;
}

std::size_t liveQueries(devsim::CDevSim& sim)
{
    std::size_t count = 0;
    for (const auto& request : sim.Requests(kParamQuery)) count += request.head.subType == kLiveParam ? 1 : 0;
    return count;
}

void select(PreviewVideoFrame* cell)
{
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
}

TEST(LiveClientLight, TheButtonsShowAndWriteTheChannelsLightRecord)
{
    liveclient::Options options;
    options.deviceLogin = true;
    options.abilities = {{kLightChannel, devsim::SimChannel::kLight}};
    runClient([](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        sim.Params().SetLiveRecord(kLightChannel, deviceRecord());
        Ui::VNPreview* ui = live.page->ui;
        // Another cell is selected first.
        PreviewVideoFrame* cell = openedCell(live, kLightChannel);
        ASSERT_NE(cell, nullptr);
        PreviewVideoFrame* other = live.grid->m_videos.value(cell == live.grid->m_videos.value(0) ? 1 : 0);
        select(other);
        EXPECT_FALSE(ui->m_pBtnLight->isVisible());

        const std::size_t before = liveQueries(sim);
        select(cell);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return ui->m_pBtnBuzzer->isChecked(); }, kAnswerWaitMs));
        liveclient::Spin(300);
        EXPECT_EQ(liveQueries(sim), before + 1);
        EXPECT_TRUE(ui->m_pBtnLight->isVisible());
        EXPECT_FALSE(ui->m_pBtnLight->isChecked());
        EXPECT_TRUE(sim.Params().LiveWrites().empty()) << "selecting only shows the device's states";

        int asked = 0;
        VNWindBase::setDialogRunner([&](QDialog& dialog) {
            ++asked;
            bool question = false;
            for (QLabel* label : dialog.findChildren<QLabel*>()) question |= label->text() == LoadStringFromID(kSirenQuestionText);
            EXPECT_TRUE(question);
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == LoadStringFromID(kYesText)) button->click();
            }
            return dialog.result();
        });
        const auto written = [&](std::size_t count) {
            return liveclient::WaitUntil([&] { return sim.Params().LiveWrites().size() == count; }, kAnswerWaitMs);
        };
        struct Step {
            const char* what;
            QToolButton* button;
            int asks;             // confirmations asked by this click
            uint8_t light, siren;  // as written
            uint8_t operBtn;
        };
        const Step steps[] = {
            {"siren off", ui->m_pBtnBuzzer, 0, 0, 0, 0},  // both off: the device's own value stays
            {"light on", ui->m_pBtnLight, 0, 1, 0, 2},
            {"siren on", ui->m_pBtnBuzzer, 1, 1, 1, 1},
        };
        const std::vector<uint8_t> original = deviceRecord();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const int askedBefore = asked;
            const std::size_t writes = sim.Params().LiveWrites().size();
            step.button->click();
            ASSERT_TRUE(written(writes + 1));
            EXPECT_EQ(asked - askedBefore, step.asks);
            const auto write = sim.Params().LiveWrites().back();
            EXPECT_EQ(write.first, kLightChannel);
            std::vector<uint8_t> expected = original;
            expected[kFloodLightMode] = step.light;
            expected[kAudioAlarm] = step.siren;
            expected[kOperBtn] = step.operBtn;
            EXPECT_EQ(write.second, expected);
            EXPECT_EQ(sim.Params().LiveRecord(kLightChannel), expected);
        }
        VNWindBase::setDialogRunner(nullptr);

        // The device refuses the next write: neither button stays checked.
        sim.Script(kParamWrite, kLiveParam, devsim::CSimParamHandler::kAckRefused, {});
        const std::size_t queries = liveQueries(sim);
        ui->m_pBtnLight->click();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !ui->m_pBtnBuzzer->isChecked(); }, kAnswerWaitMs));
        EXPECT_FALSE(ui->m_pBtnLight->isChecked());
        EXPECT_EQ(liveQueries(sim), queries + 1);
    }, options);
}

}  // namespace
