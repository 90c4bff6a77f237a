/*
 * Builds the device records that the image settings tests seed into the simulator, then opens and
 * drives the dialog that reads them. seed() loads the colour, OSD and light records; playingCell()
 * brings a channel's picture into a cell, and inDialog() opens the dialog from that cell's menu
 * and hands the test a Dialog while the modal loop runs. An AnswerWatch, alive for the whole of
 * inDialog(), logs the answers as they reach the dialog, and loaded() waits on its count.
 * Afterwards writes(), differences() and onlyWithin() tell which bytes the dialog sent back
 * changed. Seeding has to come before the dialog opens, since the dialog queries the records then.
 */
#include "ImageSettingsClient.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "PreviewVideoFrame.h"
#include "SimBytes.h"
#include "TestMedia.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace image_settings {

namespace {

// Both numbers are event types above QEvent::User (1000), and AnswerWatch picks the dialog's
// answers out of the event stream by them.
constexpr int kQueryAnswer = 1027;
constexpr int kSetAnswer = 1028;
constexpr int kDialogWaitMs = 10000;
constexpr const char* kDialogName = "Mydialogwidget";

// A byte pattern for reserved bytes and fields the dialog never edits.
void fill(Bytes& record, std::size_t from, std::size_t to, uint8_t seed)
{
    // The value depends on the offset, so neighbouring bytes differ and a block shifted by one
    // byte shows up as well as a lost one. From offset 17 with seed 0x31 the first byte is 0x42,
    // the next 0x43; sums above 255 wrap. The second bound keeps a range that is too long inside
    // the record.
    for (std::size_t at = from; at < to && at < record.size(); ++at) record[at] = uint8_t(seed + at);
}

Bytes colour(uint32_t channel, uint8_t chroma, uint8_t brightness, uint8_t contrast, uint8_t saturation)
{
    Bytes record(kColourBytes, 0);
    devsim::SimSet<uint32_t>(record, 0, uint32_t(kColourBytes));
    // The channel is given as a bit mask, so channel 2 is stored as 4. The shift needs a channel
    // below 32.
    devsim::SimSet<uint32_t>(record, 4, 1u << channel);
    record[kChroma] = chroma;
    record[kBrightness] = brightness;
    record[kContrast] = contrast;
    record[kSaturation] = saturation;
    record[13] = 7;                                      // sharpness
    // Two fields share this word: the mode in the low two bits and the rule from bit 2 up, so 1 |
    // 12 stores 13.
    devsim::SimSet<uint16_t>(record, 14, 0x01 | 3 << 2);  // colour mode 1, display rule 3
    record[16] = 9;                                      // gamma
    fill(record, 17, 88, 0x31);                          // second set and reserved bytes
    // Two groups of hour, minute, second and one spare byte fill offsets 88 to 95, the end of the
    // record. The spare bytes hold 0xEE and 0xEF so that a dialog which clears or swaps them is
    // noticed.
    const uint8_t times[] = {6, 30, 15, 0xEE, 19, 45, 30, 0xEF};
    std::copy(std::begin(times), std::end(times), record.begin() + kSunRise);
    return record;
}

}  // namespace

Bytes colourRecord(uint32_t channel)
{
    // The four values lie 20 apart and move with the channel: channel 2 gets 22, 42, 62 and 82. A
    // test can thus tell swapped fields and a wrong channel from each other.
    return colour(channel, uint8_t(20 + channel), uint8_t(40 + channel), uint8_t(60 + channel), uint8_t(80 + channel));
}

Bytes defaultColourRecord(uint32_t channel)
{
    return colour(channel, 128, 128, 128, 128);
}

Bytes osdRecord(uint32_t channel, const Osd& osd)
{
    // The blocks below cover the record in offset order. Texts have fixed widths that end where
    // the next field starts, for example the name at 16 to 55 before its flag at 56, so changing a
    // width here shifts into a neighbour.
    Bytes record(kOsdBytes, 0);
    devsim::SimSet<uint32_t>(record, 0, uint32_t(kOsdBytes));
    devsim::SimSet<uint32_t>(record, 4, 1u << channel);
    devsim::SimSet<uint16_t>(record, kNamePosX, osd.nameX);
    devsim::SimSet<uint16_t>(record, kNamePosY, osd.nameY);
    devsim::SimSet<uint16_t>(record, kTimePosX, osd.timeX);
    devsim::SimSet<uint16_t>(record, kTimePosY, osd.timeY);
    devsim::SimSetText(record, kChnName, 40, osd.name);
    record[kChnNameFlag] = osd.showName;
    record[kPreviewTimeFlag] = osd.previewTime;
    // Both modes share one byte, time in the low half and date in the high half. The defaults 0
    // and 1 give 0x10. A time mode above 15 would run into the date half.
    record[kModeByte] = uint8_t(osd.timeMode | osd.dateMode << 4);
    record[59] = 1;  // flicker control
    record[60] = 2;  // display rule
    record[61] = 0;  // covert
    record[62] = 1;  // transparent
    record[kRecTimeFlag] = osd.recTime;
    record[64] = 1;  // AHD equalisation
    record[kNewNameFlag] = osd.newNameFlag;
    record[66] = 1;    // second name offered
    record[67] = 1;    // long name limited
    record[68] = 100;  // to this many bytes
    record[69] = 0x5A;  // reserved
    record[70] = 1;     // live frame rate shown
    record[71] = 77;    // signal strength
    devsim::SimSetText(record, kNewChName, 128, osd.longName);
    devsim::SimSet<uint16_t>(record, 200, 120);  // second name position
    devsim::SimSet<uint16_t>(record, 202, 130);
    devsim::SimSet<uint16_t>(record, 204, 500);  // watermark position
    devsim::SimSet<uint16_t>(record, 206, 40);
    record[208] = 1;
    fill(record, 209, 216, 0x70);  // reserved
    devsim::SimSetText(record, 216, 40, "Second " + std::to_string(channel));
    devsim::SimSet<uint32_t>(record, 256, 16);
    devsim::SimSet<uint32_t>(record, 260, 300);
    // Eleven rows of 64 bytes from 264 end at 968, exactly where the single flags begin.
    for (std::size_t row = 0; row < 11; ++row) devsim::SimSetText(record, 264 + 64 * row, 64, "row " + std::to_string(row));
    record[968] = 1;
    record[969] = 1;
    record[970] = 2;
    record[971] = 1;
    record[972] = 3;
    fill(record, 973, 976, 0x90);  // reserved
    // Nine rows of 64 bytes from 976 end at 1552, where the four colours begin.
    for (std::size_t row = 0; row < 9; ++row) devsim::SimSetText(record, 976 + 64 * row, 64, "more " + std::to_string(row));
    fill(record, 1552, 1568, 0x10);  // four colours
    fill(record, 1568, kOsdBytes, 0x20);  // reserved
    return record;
}

Bytes lightRecord(uint32_t channel)
{
    Bytes record(kLightBytes, 0);
    devsim::SimSet<uint32_t>(record, 0, uint32_t(kLightBytes));
    devsim::SimSet<uint32_t>(record, 4, 1u << channel);
    devsim::SimSet<uint32_t>(record, kIntCross, 3);
    record[kPreviewAudio] = 1;
    record[kFloodLightMode] = 1;
    record[kFloodLightValue] = 50;
    record[kAudioAlarm] = 0;
    record[kFlashLight] = 1;
    record[kLineOutVolume] = 5;
    record[kFlashFrequency] = 2;
    // Fills offsets 19 to 21 and stops short of kOperBtn at 22, which stays zero.
    fill(record, 19, 22, 0x40);  // reserved
    devsim::SimSetText(record, kOnvifVersion, 40, "2.6");
    return record;
}

void seed(devsim::CDevSim& sim, unsigned channels, const std::function<Osd(uint32_t)>& osd)
{
    // The position in each vector stands for the channel, so the loop has to push in channel
    // order. Light records go in one by one under their channel number, while colours and OSD are
    // handed over as whole lists after the loop.
    std::vector<Bytes> colours, defaults, osds;
    for (uint32_t c = 0; c < channels; ++c) {
        colours.push_back(colourRecord(c));
        defaults.push_back(defaultColourRecord(c));
        osds.push_back(osdRecord(c, osd(c)));
        sim.Params().SetLiveRecord(c, lightRecord(c));
    }
    sim.Params().SetRecords(kColour, colours);
    sim.Params().SetDefaultRecords(kColour, defaults);
    sim.Params().SetRecords(kOsd, osds);
}

std::vector<uint16_t> requests(devsim::CDevSim& sim, uint16_t type, std::size_t from)
{
    // Here `from` counts requests of this type alone. A test notes the size before an action and
    // passes it to see what the action added; a `from` past the end gives an empty list.
    std::vector<uint16_t> out;
    const auto all = sim.Requests(type);
    for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].head.subType);
    return out;
}

std::vector<devsim::SimParamWrite> writes(devsim::CDevSim& sim, uint16_t command, std::size_t from)
{
    // Unlike in requests(), `from` counts the writes of all commands, because the filter is
    // applied after the skip. It matches the number in AnswerWatch::Arrival::writes, so that value
    // can be passed straight in.
    std::vector<devsim::SimParamWrite> out;
    const auto all = sim.Params().Writes();
    for (std::size_t i = from; i < all.size(); ++i) {
        if (all[i].command == command) out.push_back(all[i]);
    }
    return out;
}

std::vector<std::size_t> differences(const Bytes& a, const Bytes& b)
{
    // Records of different length differ at every offset the shorter one lacks: with 96 and 98
    // bytes, 96 and 97 are reported. The length checks come first in the condition, so neither
    // vector is read past its end.
    std::vector<std::size_t> out;
    for (std::size_t at = 0; at < std::max(a.size(), b.size()); ++at) {
        if (at >= a.size() || at >= b.size() || a[at] != b[at]) out.push_back(at);
    }
    return out;
}

::testing::AssertionResult onlyWithin(const std::vector<std::size_t>& changed,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& ranges)
{
    // Collects all stray offsets before failing, so one run names them all. An empty `changed`
    // passes too; a test that expects an edit has to check for it separately.
    std::vector<std::size_t> outside;
    for (const std::size_t at : changed) {
        const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                        [at](const auto& r) { return at >= r.first && at < r.second; });
        if (!inside) outside.push_back(at);
    }
    if (outside.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "bytes changed outside the edited fields at";
    for (const std::size_t at : outside) failure << " " << at;
    return failure;
}

// Any two of these colours are at least 160 apart in one component. With near()'s default
// tolerance of 48, a shown colour therefore cannot match two quadrants, even after lossy video
// coding.
const QColor kQuadrants[4] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 60, 220), QColor(230, 220, 40)};

bool streamQuadrants(devsim::CDevSim& sim, uint32_t channel, const std::string& file)
{
    // Quadrant q takes its column from q % 2 and its row from q / 2, so q = 2 starts at (0, 120).
    // QRect's bottom() and right() are the last pixels inside, hence the <= in the loops. The
    // picture has to be saved before the stream is made, as the stream spec refers to it by file
    // name.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int q = 0; q < 4; ++q) {
        const QRect part((q % 2) * 160, (q / 2) * 120, 160, 120);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) picture.setPixelColor(x, y, kQuadrants[q]);
        }
    }
    if (!picture.save(QString::fromStdString(file))) return false;
    vn::testmedia::StreamSpec spec;
    spec.picture = file;
    spec.frames = 25;
    devsim::SimStreamSource source;
    for (const auto& frame : vn::testmedia::VideoFrames(spec)) source.frames.push_back(frame.bytes());
    if (source.frames.empty()) return false;
    sim.SetChannelSource(channel, std::move(source));
    return true;
}

QPoint quadrantMiddle(int q, QSize size)
{
    // Returns a position, at which the caller reads the colour. For 320 × 240 and q = 3 it is
    // (240, 180). The middle is as far as possible from the quadrant's borders, where scaling and
    // coding blend colours.
    return QPoint((q % 2) * size.width() / 2 + size.width() / 4, (q / 2) * size.height() / 2 + size.height() / 4);
}

PreviewVideoFrame* playingCell(liveview_client::Live& live, uint32_t channel)
{
    // An index outside the list yields null here, and inDialog() reports a null cell as "no
    // playing cell".
    vnChannelData* ch = live.channels.value(int(channel));
    if (ch == nullptr) return nullptr;
    liveview_client::doubleClick(live.tree, ch);
    PreviewVideoFrame* cell = nullptr;
    liveclient::WaitUntil(
        [&] {
            for (PreviewVideoFrame* c : live.grid->m_videos) {
                if (c->m_pChannel == ch) cell = c;
            }
            return cell != nullptr;
        },
        liveview_client::kPictureWaitMs);
    // Null means either that no cell took the channel or that one did but never painted within the
    // wait.
    return cell != nullptr && liveview_client::waitPaints(cell) ? cell : nullptr;
}

QPushButton* Dialog::tableButton(int textId) const
{
    // Several buttons can carry the same object name, so the text tells them apart. It is compared
    // with the string for textId in the language in use, which keeps the tests independent of the
    // language.
    for (QPushButton* button : content->findChildren<QPushButton*>(QStringLiteral("tablebtn"))) {
        if (button->text() == LoadStringFromID(textId)) return button;
    }
    return nullptr;
}

bool Dialog::closeEnabled() const
{
    return frame != nullptr && frame->getDialogTitle()->closeStatus();
}

std::string Dialog::info() const
{
    // A missing label gives a marker text instead of an empty one, so a failed comparison shows
    // that the label was not found.
    auto* label = get<QLabel>("mInfoLabel");
    return label != nullptr ? label->text().toStdString() : "(no mInfoLabel)";
}

std::string textOf(int id)
{
    return LoadStringFromID(id).toStdString();
}

AnswerWatch::AnswerWatch(devsim::CDevSim& sim) : m_sim(sim)
{
    // The filter sits on the application because the dialog does not exist yet when the watch is
    // made. Application filters see an event before its receiver does.
    qApp->installEventFilter(this);
}

AnswerWatch::~AnswerWatch()
{
    // Taken off while m_arrivals still exists, so eventFilter() cannot run on a partly destroyed
    // watch.
    qApp->removeEventFilter(this);
}

int AnswerWatch::count(int type) const
{
    return int(std::count_if(m_arrivals.begin(), m_arrivals.end(), [type](const Arrival& a) { return a.type == type; }));
}

// Runs before the dialog handles the answer, so the recorded close state is the one the answer
// found, not the one it causes. The object name limits the record to the dialog's content widget,
// and content->window() leads from there to the frame with the title bar. Returning false lets the
// event go on to the dialog, which would otherwise never finish loading.
bool AnswerWatch::eventFilter(QObject* watched, QEvent* event)
{
    const int type = int(event->type());
    if ((type == kQueryAnswer || type == kSetAnswer) && watched->objectName() == QLatin1String(kDialogName)) {
        auto* content = qobject_cast<QWidget*>(watched);
        auto* frame = content != nullptr ? qobject_cast<Dialog_Base*>(content->window()) : nullptr;
        m_arrivals.push_back({type, frame != nullptr && frame->getDialogTitle()->closeStatus(),
                              m_sim.Params().Writes().size()});
    }
    return false;
}

bool inDialog(liveview_client::Live& live, PreviewVideoFrame* cell, const std::function<void(Dialog&)>& body)
{
    if (cell == nullptr) {
        ADD_FAILURE() << "no playing cell";
        return false;
    }
    VNVideoScreen* grid = live.grid;
    QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
    if (!liveclient::WaitUntil([&] { return grid->cellMenu()->isVisible(); }, 2000)) {
        ADD_FAILURE() << "no cell menu";
        return false;
    }
    // The entry's state is read while the menu is up; the menu is then hidden so that it does not
    // lie over the dialog. The entry itself is started through trigger() at the end.
    const bool enabled = grid->m_pActColor->isEnabled() && grid->m_pActColor->isVisible();
    grid->cellMenu()->hide();
    if (!enabled) {
        ADD_FAILURE() << "the menu's colour entry is off";
        return false;
    }
    bool ran = false;
    // Created before the dialog opens, so the answers to its first queries are counted too.
    AnswerWatch watch(live.run.sim());
    // trigger() below does not return while the modal dialog runs, so the test's part is queued
    // first and is run by the dialog's own event loop. The callback uses this function's locals by
    // reference, which are still there because trigger() is waiting.
    QTimer::singleShot(0, [&] {
        Dialog dialog;
        dialog.watch = &watch;
        liveclient::WaitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* frame = qobject_cast<Dialog_Base*>(top);
                    auto* content = frame != nullptr ? frame->findChild<QWidget*>(QLatin1String(kDialogName)) : nullptr;
                    if (content != nullptr && frame->isVisible()) {
                        dialog.content = content;
                        dialog.frame = frame;
                    }
                }
                return dialog.content != nullptr;
            },
            kDialogWaitMs);
        // Any other visible Dialog_Base is ended here, for otherwise its modal loop would keep
        // trigger() from returning and the test would hang.
        if (dialog.content == nullptr) {
            ADD_FAILURE() << "no image settings dialog showed";
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* frame = qobject_cast<Dialog_Base*>(top); frame != nullptr && frame->isVisible()) {
                    frame->done(kResultCancelled);
                }
            }
            return;
        }
        // Set before the body runs, so the result says that the dialog was reached. Failures in
        // the body or on closing are reported through gtest and do not turn it false.
        ran = true;
        body(dialog);
        // The operator closes it with Escape, which does nothing while closing is off.
        if (!liveclient::WaitUntil([&] { return dialog.closeEnabled(); }, kAnswerWaitMs)) {
            ADD_FAILURE() << "closing stayed disabled";
            // done() ends the modal loop directly, without going through the disabled close
            // button, so the test can go on after the failure.
            dialog.frame->done(kResultCancelled);
            return;
        }
        dialog.frame->activateWindow();
        QTest::keyClick(dialog.frame, Qt::Key_Escape);
        if (!liveclient::WaitUntil([&] { return !dialog.frame->isVisible(); }, 2000)) {
            ADD_FAILURE() << "Escape did not close the dialog";
            dialog.frame->done(kResultCancelled);
        }
    });
    grid->m_pActColor->trigger();
    return ran;
}

bool loaded(const Dialog& dialog)
{
    // Each tab asks once; its answer comes whether the device gave one or not.
    auto* tabs = dialog.get<QTabWidget>("tabWidget");
    // Without a tab widget three answers are expected. The count is compared with >= because
    // further queries may have been answered since the dialog opened.
    const int queries = tabs != nullptr ? tabs->count() : 3;
    return liveclient::WaitUntil(
        [&] { return dialog.watch->count(kQueryAnswer) >= queries && dialog.closeEnabled(); }, kAnswerWaitMs);
}

namespace {

// Builds one event with its local, window and global positions all derived from `at`. sendEvent()
// delivers it at once, so the widget has handled it when this returns, and no window system has to
// move a real pointer.
void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapTo(widget->window(), at)), QPointF(widget->mapToGlobal(at)),
                      button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

void press(QWidget* widget, QPoint at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void moveTo(QWidget* widget, QPoint at)
{
    // A move changes no button, so the button is NoButton, while the held set still contains the
    // left one. Without it the widget would see a hover instead of a drag.
    send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget* widget, QPoint at)
{
    send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QPoint sliderPixel(QSlider* slider, int value)
{
    // The dialog maps a press at x to minimum + x / width × (maximum − minimum), truncated.
    const double span = slider->maximum() - slider->minimum();
    // Searches from the left instead of inverting the formula, as truncation could make an inverse
    // land one value low. With width 200, range 0 to 255 and value 128, x = 100 gives 127 and x =
    // 101 gives 128, so 101 is returned. For the maximum the loop usually runs to x = width, just
    // past the last pixel; send() still delivers it because it bypasses hit testing.
    int x = 0;
    while (x < slider->width() && slider->minimum() + int(x / double(slider->width()) * span) < value) ++x;
    return QPoint(x, slider->height() / 2);
}

void clickSliderAt(QSlider* slider, int value)
{
    const QPoint at = sliderPixel(slider, value);
    press(slider, at);
    release(slider, at);
}

// Clicks the tab as a user would, so the page change takes the same path as in the client. A
// widget that is not a QTabWidget is left alone.
void clickTab(QWidget* tabs, int index)
{
    auto* widget = qobject_cast<QTabWidget*>(tabs);
    if (widget == nullptr) return;
    QTabBar* bar = widget->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

QLabel* nameCaption(QWidget* picture, const QString& name)
{
    for (QLabel* label : picture->findChildren<QLabel*>()) {
        if (label->text() == name) return label;
    }
    return nullptr;
}

QLabel* timeCaption(QWidget* picture, const QString& name)
{
    // The date-time text keeps changing, so its label is found as the first one that does not show
    // the name. `name` must be the text shown at that moment; with an outdated name the name's own
    // label could be returned.
    for (QLabel* label : picture->findChildren<QLabel*>()) {
        if (label->text() != name) return label;
    }
    return nullptr;
}

bool near(const QColor& shown, const QColor& wanted, int tolerance)
{
    // Each component is compared on its own and the limit is included: with 48, a red of 172
    // matches 220 and 171 does not.
    return std::abs(shown.red() - wanted.red()) <= tolerance && std::abs(shown.green() - wanted.green()) <= tolerance &&
           std::abs(shown.blue() - wanted.blue()) <= tolerance;
}

}  // namespace image_settings
