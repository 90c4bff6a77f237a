#pragma once

// Helpers of the rights tests. The database is the device tests' copy of the template
// database (their environment prepares it); these add the table tests' waiting statements,
// users and channel nodes, and the rights of a channel as one short text.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string>

#include "WorkerQueries.h"

class VNCurUserRight;
class VNUser;
class vnChannelData;

namespace rightstest {

using tabletest::Exec;
using tabletest::Select;

// A TChannelRight row; rights is eight '0'/'1' in column order (LiveView, PTZControl,
// Capture, Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack).
::testing::AssertionResult InsertRight(qint64 userId, qint64 groupChannelId, const char* rights);

std::unique_ptr<VNUser> MakeUser(qint64 id, int type);
std::unique_ptr<vnChannelData> MakeChannel(quint64 id, quint64 deviceId, quint64 channelNo);

// The eight channel questions in column order, as '0'/'1'.
std::string ChannelAnswers(VNCurUserRight& rights, vnChannelData* channel);
// The four questions with a device side: live view, playback, PTZ, download.
std::string DeviceAnswers(VNCurUserRight& rights, vnChannelData* channel);

// Every test starts without channel rights and without current user.
class RightsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace rightstest
