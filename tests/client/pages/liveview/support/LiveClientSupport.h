#pragma once

// What the whole-client tests of the live view share: the client runs from a folder that
// holds the simulated device (four analog H.264 channels) and logs it in with the real
// facade, wrapper, network SDK and player; the helpers find the live page, its grid and
// tree, and tell whether a cell paints the simulator's pattern.
//
// One client run per process: each test of these programs runs in a process of its own.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

#include "HomePageOpener.h"
#include "LiveClientRun.h"

class DeviceIteminfo;
class PreviewDevList;
class PreviewTree;
class PreviewVideoFrame;
class VNPreview;
class VNTab;
class VNVideoScreen;
class VNViewScreen;
class vnChannelData;

namespace liveview_client {

constexpr int kLoginWaitMs = 60000;
constexpr int kPictureWaitMs = 30000;
constexpr int kIconRole = 360;

// Keeps the program's arguments for the client's start-up (call from main).
void setArguments(int argc, char** argv);

// The logged-in device: the device list's first, or the device of a device login.
DeviceIteminfo* device();
// The device's channels in channel order.
QList<vnChannelData*> channels();
VNPreview* livePage();
std::vector<std::string> openings(devsim::CDevSim& sim);
// Waits for the device's login and the live page with its channels online.
::testing::AssertionResult ready(int channelCount = 4);
// The row of a channel in the page's tree, expanded and scrolled into view.
QRect treeRect(PreviewTree* tree, vnChannelData* ch);
void doubleClick(PreviewTree* tree, vnChannelData* ch);
bool paints(PreviewVideoFrame* cell);
bool waitPaints(PreviewVideoFrame* cell);
// Whether a cell shows its own empty fill rgb(18, 27, 35) and no player view.
bool showsEmptyFill(PreviewVideoFrame* cell);
QImage iconImage(const QIcon& icon);
QString lastToast();
// Rows of a statement on the client's database file under folder, over a connection of the
// caller's own (read-only unless write), each row's columns joined with "|".
QStringList databaseRows(const QString& folder, const QString& sql, bool write = false);
// A channel tree's drag that enters a view editor's grid and drops on window `window`. The
// events go straight to the grid: the application's drop routing follows the platform's drag
// state, which synthetic events do not have.
void dropOnViewWindow(VNViewScreen* grid, const QByteArray& payload, int window);
// The ONVIF camera's channel (Options::onvifCameraListed), once the camera has logged in and
// its channel is online; null when that does not happen in time.
vnChannelData* onvifCameraChannel();

// The running client's live page, as every test starts from it.
struct Live {
    liveclient::Run& run;
    VNPreview* page;
    VNVideoScreen* grid;
    PreviewTree* tree;
    PreviewDevList* list;  // shown in place of the tree in a device login
    QList<vnChannelData*> channels;
};

// A device login: the painting cell of the device's channel, opened from the device's list
// unless a cell shows it already; null when none paints in time.
PreviewVideoFrame* openedCell(Live& live, uint32_t channel);

// Runs the client once in this process, up to its live page with the device's channels
// online; the body's failures are the test's.
void runClient(const std::function<void(Live&)>& body, liveclient::Options options = liveclient::Options());
// The same with a run the caller prepared (its simulator already set up as the test needs).
void runClient(liveclient::Run& run, const std::function<void(Live&)>& body);
// The same, with the body starting as soon as the client's event loop would run: the device
// may not have logged in yet, or never does.
void runClientAtStart(liveclient::Run& run, const std::function<void()>& body);
// Runs this test program again in a child process, for the named test only, with the extra
// environment entries ("NAME=value"); the child's exit status, or -1 when it did not start,
// ended by a signal or had not ended after three minutes (then it is killed and the test fails
// with what the child's threads were waiting in).
int runChild(const std::string& test, const std::vector<std::string>& environment);

// Saves a picture of the widget's window when VN_SHOTS names a folder (for looking at it).
void shot(QWidget* widget, const char* name);
// The main window's tab that shows page; null when none does.
using liveclient::tabOf;

}  // namespace liveview_client
