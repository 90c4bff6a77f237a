#pragma once

// What the whole-client tests of a channel's image settings dialog share: the device's
// colour (508), live OSD (573) and light (715) records, seeded in the simulator; the dialog
// opened from a playing cell's menu and driven inside its modal run; a watch on the answers
// it gets; and mouse helpers that press, drag and click as the operator would.

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "SimParamHandler.h"

class Dialog_Base;
class PreviewVideoFrame;
class QLabel;
class QSlider;

namespace image_settings {

constexpr int kAnswerWaitMs = 10000;
constexpr uint16_t kQuery = devsim::CSimParamHandler::kQuery;
constexpr uint16_t kWrite = devsim::CSimParamHandler::kWrite;
constexpr uint16_t kColour = 508;
constexpr uint16_t kOsd = 573;
constexpr uint16_t kLight = 715;
constexpr std::size_t kColourBytes = 96;
constexpr std::size_t kOsdBytes = 1696;
constexpr std::size_t kLightBytes = devsim::CSimParamHandler::kLiveRecordBytes;

// Offsets of the colour record.
enum ColourAt : std::size_t {
    kChroma = 8,
    kBrightness = 9,
    kContrast = 10,
    kSaturation = 11,
    kRestore = 12,
    kSunRise = 88,  // hour, minute, second
    kSunSet = 92,
};

// Offsets of the live OSD record.
enum OsdAt : std::size_t {
    kNamePosX = 8,
    kNamePosY = 10,
    kTimePosX = 12,
    kTimePosY = 14,
    kChnName = 16,  // 40 bytes
    kChnNameFlag = 56,
    kPreviewTimeFlag = 57,
    kModeByte = 58,  // time mode low half, date mode high half
    kRecTimeFlag = 63,
    kNewNameFlag = 65,
    kNewChName = 72,  // 128 bytes
};

// Offsets of the live parameter record.
enum LightAt : std::size_t {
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

using Bytes = std::vector<uint8_t>;

// Chroma, brightness, contrast and saturation of channel c: 20 + c, 40 + c, 60 + c, 80 + c;
// sunrise 06:30:15, sunset 19:45:30; the reserved bytes filled so that a lost one shows.
Bytes colourRecord(uint32_t channel);
// The factory colours: 128 each, the times as above.
Bytes defaultColourRecord(uint32_t channel);

// What a test chooses of a channel's OSD; every other field gets a value of its own.
struct Osd {
    uint16_t nameX = 101, nameY = 41;
    uint16_t timeX = 300, timeY = 500;
    std::string name = "Gate";
    std::string longName = "Gate, the long name";
    uint8_t showName = 1, previewTime = 1, recTime = 1;
    uint8_t timeMode = 0, dateMode = 1;
    uint8_t newNameFlag = 0;
};
Bytes osdRecord(uint32_t channel, const Osd& osd);

// The light on at level 50 (the middle one), flashing at frequency 2, the siren off, every
// other field set.
Bytes lightRecord(uint32_t channel);

// Seeds the three pages for every channel of the device (the OSD from `osd` for channel c,
// the colours with factory defaults).
void seed(devsim::CDevSim& sim, unsigned channels, const std::function<Osd(uint32_t)>& osd);

// Sub types of the parameter requests of `type` from the `from`-th on.
std::vector<uint16_t> requests(devsim::CDevSim& sim, uint16_t type, std::size_t from = 0);
// Writes of one command from the `from`-th write on.
std::vector<devsim::SimParamWrite> writes(devsim::CDevSim& sim, uint16_t command, std::size_t from = 0);
// The offsets at which two records differ.
std::vector<std::size_t> differences(const Bytes& a, const Bytes& b);
// Whether every offset in `changed` lies within one of the ranges [begin, end).
::testing::AssertionResult onlyWithin(const std::vector<std::size_t>& changed,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& ranges);

// The colours of the still picture streamQuadrants sends: top left, top right, bottom
// left, bottom right.
extern const QColor kQuadrants[4];
// Channel `channel` streams a still picture of four coloured quadrants (written to `file`);
// false when it cannot be made.
bool streamQuadrants(devsim::CDevSim& sim, uint32_t channel, const std::string& file);
// The colour shown at the middle of quadrant q (as kQuadrants) of a picture of this size.
QPoint quadrantMiddle(int q, QSize size);

// The channel opened from the tree into a cell, once the cell paints it.
PreviewVideoFrame* playingCell(liveview_client::Live& live, uint32_t channel);

class AnswerWatch;

// The dialog while it runs: its content ("Mydialogwidget"), its frame, and the answers it
// received since it opened.
struct Dialog {
    QWidget* content = nullptr;
    Dialog_Base* frame = nullptr;
    const AnswerWatch* watch = nullptr;

    template <class T>
    T* get(const char* name) const
    {
        return content->findChild<T*>(QLatin1String(name));
    }
    // A button the style sheet draws as "tablebtn", found by its text.
    QPushButton* tableButton(int textId) const;
    bool closeEnabled() const;
    std::string info() const;  // the status line, mInfoLabel
};

// Records, for each answer the dialog receives (events 1027 and 1028), whether the frame's
// close button was enabled as it arrived and how many writes the device had seen by then.
class AnswerWatch : public QObject {
public:
    struct Arrival {
        int type;
        bool closeEnabled;
        std::size_t writes;
    };
    explicit AnswerWatch(devsim::CDevSim& sim);
    ~AnswerWatch() override;
    std::vector<Arrival> arrivals() const { return m_arrivals; }
    int count(int type) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    devsim::CDevSim& m_sim;
    std::vector<Arrival> m_arrivals;
};

// Opens the image settings of `cell` from its context menu's colour entry and runs `body`
// while the modal dialog runs; then closes it with Escape once closing is enabled. False
// (with a failure) when the entry is off or no dialog showed.
bool inDialog(liveview_client::Live& live, PreviewVideoFrame* cell, const std::function<void(Dialog&)>& body);
// Waits until the query of every tab is answered and the close button is enabled.
bool loaded(const Dialog& dialog);

// Mouse events sent to `widget` at local `at`, with the buttons held afterwards.
void press(QWidget* widget, QPoint at);
void moveTo(QWidget* widget, QPoint at);
void release(QWidget* widget, QPoint at);
// A left click at the slider's pixel that stands for `value` (the dialog puts the slider
// there at once).
void clickSliderAt(QSlider* slider, int value);
// The first pixel of the slider at which such a press gives `value`.
QPoint sliderPixel(QSlider* slider, int value);
// Clicks the tab bar's tab `index`.
void clickTab(QWidget* tabs, int index);

// The captions of the picture: the channel name's and the date-time's labels.
QLabel* nameCaption(QWidget* picture, const QString& name);
QLabel* timeCaption(QWidget* picture, const QString& name);

// An interface text, as the dialog shows it.
std::string textOf(int id);

// Whether `shown` is within `tolerance` of `wanted` in each of red, green and blue.
bool near(const QColor& shown, const QColor& wanted, int tolerance = 48);

using liveview_client::shot;

}  // namespace image_settings
