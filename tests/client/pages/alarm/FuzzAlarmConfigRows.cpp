// Arbitrary linkage rows of one channel (unknown kinds, repeated keys, any intelligent bits),
// shown on the linkage page, then saved unedited and saved after arbitrary clicks on its
// switches and boxes: an unedited save changes no row and flags none; an edited save stores
// exactly what the controls show, keeps the bits no box stands for, touches no row of another
// kind, and shows it again when the channel is clicked anew.
#include <QApplication>
#include <QCheckBox>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "FuzzApplication.h"
#include "FuzzReader.h"
#include "TreeTestSupport.h"
#include "VNChannelAlarmConfig.h"
#include "VNSwitchControl.h"
#include "Widget_AlarmConfig.h"
#include "ui_Widget_AlarmConfig.h"
#include "vnChannelAlarm.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr quint64 kChannel = 20;

QApplication& app() { return vntest::FuzzApplication(); }

struct Fields {
    bool c, r, p, s;
    int bits;
    int modified;
    bool operator==(const Fields& o) const
    {
        return c == o.c && r == o.r && p == o.p && s == o.s && bits == o.bits && modified == o.modified;
    }
};

std::map<ChannelAlarmKey, Fields> snapshot()
{
    std::map<ChannelAlarmKey, Fields> out;
    for (auto it = vnChannelAlarm::m_alarmChs.cbegin(); it != vnChannelAlarm::m_alarmChs.cend(); ++it) {
        const VNChannelAlarmConfig* r = it.value();
        out[it.key()] = {r->TriggerCapture, r->TriggerRecord, r->TriggerPopup, r->TriggerSound, r->IntelligentBit,
                         r->modified};
    }
    return out;
}

struct Page {
    treetest::CheckedTree tree;
    Widget_AlarmConfig* page = nullptr;
    Page()
    {
        tree.load({{1, 0, "Top"}, {5, 1, "A"}}, {{kChannel, 5, 100, 0}});
        page = new Widget_AlarmConfig;
        page->treeView()->expandAll();
    }
    void click()
    {
        const QModelIndex at = page->proxyModel()->mapFromSource(tree->getModelIndex(tree->getChForID(kChannel)));
        if (!at.isValid()) std::abort();
        emit page->treeView()->clicked(at);
    }
};

Page& page()
{
    static Page p;
    return p;
}

// The switches of a kind as the page lays them out: capture, record, popup, sound.
std::array<VNSwitchControl*, 4> switchesOf(Ui_Widget_AlarmConfig& ui, int kind)
{
    switch (kind) {
    case ALARM_MOTION: return {ui.CaptureSwitch_Motion, ui.RecordSwitch_Motion, ui.PopupSwitch_Motion, ui.SoundSwitch_Motion};
    case ALARM_IO: return {ui.CaptureSwitch_IO, ui.RecordSwitch_IO, ui.PopupSwitch_IO, ui.SoundSwitch_IO};
    case ALARM_VIDEO_LOSS: return {nullptr, nullptr, nullptr, ui.SoundSwitch_VideoLoss};
    case ALARM_PIR: return {ui.CaptureSwitch_PIR, ui.RecordSwitch_PIR, ui.PopupSwitch_PIR, ui.SoundSwitch_PIR};
    default:
        return {ui.CaptureSwitch_INTMANAGE, ui.RecordSwitch_INTMANAGE, ui.PopupSwitch_INTMANAGE, ui.SoundSwitch_INTMANAGE};
    }
}

constexpr int kKinds[] = {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR, ALARM_INTELLIGENT};

// The row matches the controls (a kind without a switch keeps its field).
bool showsRow(Ui_Widget_AlarmConfig& ui, int kind, const Fields& before, const VNChannelAlarmConfig& row)
{
    const std::array<VNSwitchControl*, 4> sw = switchesOf(ui, kind);
    const bool fields[] = {row.TriggerCapture, row.TriggerRecord, row.TriggerPopup, row.TriggerSound};
    const bool old[] = {before.c, before.r, before.p, before.s};
    for (int i = 0; i < 4; ++i) {
        if ((sw[i] != nullptr ? sw[i]->isChecked() : old[i]) != fields[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    Page& p = page();
    vntest::FuzzReader in{data, size};
    vnChannelAlarm::clearRows();
    vnChannelAlarm store;
    const int rows = int(in.byte() % 12);
    for (int i = 0; i < rows; ++i) {
        const uint8_t head = in.byte();
        // Kinds 0 to 15 and some beyond; the other channel is no node of the tree.
        auto* row = new VNChannelAlarmConfig(head & 0x80 ? kChannel + 1 : kChannel, ALARM_TYPE(in.byte() % 20));
        const uint8_t t = in.byte();
        row->TriggerCapture = t & 1;
        row->TriggerRecord = t & 2;
        row->TriggerPopup = t & 4;
        row->TriggerSound = t & 8;
        row->IntelligentBit = in.int32();
        store.addChnConfigRes(row);  // a repeated key replaces the earlier row
    }
    Ui_Widget_AlarmConfig& ui = *p.page->form();
    p.page->InitSwitchStatus();
    p.click();
    const std::map<ChannelAlarmKey, Fields> loaded = snapshot();
    const bool hasMotion = vnChannelAlarm::findRow(kChannel, ALARM_MOTION) != nullptr;
    if (p.page->SaveCurConfig() != hasMotion) std::abort();
    if (hasMotion && snapshot() != loaded) std::abort();  // an unedited save changes nothing

    QList<QCheckBox*> boxes = {ui.checkBox_ALL, ui.checkBox_PID, ui.checkBox_LCD, ui.checkBox_SOD,
                               ui.checkBox_PD,  ui.checkBox_FD,  ui.checkBox_CC};
    while (in.size > 0) {
        const uint8_t what = in.byte();
        if (what & 0x80) {
            boxes[int(what & 0x7f) % boxes.size()]->click();
        } else {
            const std::array<VNSwitchControl*, 4> sw = switchesOf(ui, kKinds[(what >> 2) % 5]);
            if (VNSwitchControl* s = sw[what & 3]) s->setChecked(!s->isChecked());
        }
    }
    if (!hasMotion) return 0;
    p.page->SaveCurConfig();
    const std::map<ChannelAlarmKey, Fields> saved = snapshot();
    int shownBits = 0;
    for (int i = 1; i < boxes.size(); ++i) shownBits |= boxes[i]->isChecked() ? 1 << (i - 1) : 0;
    for (const auto& entry : loaded) {
        const ChannelAlarmKey& key = entry.first;
        const VNChannelAlarmConfig* row = vnChannelAlarm::findRow(key.first, key.second);
        const bool edited = key.first == kChannel
            && std::find(std::begin(kKinds), std::end(kKinds), key.second) != std::end(kKinds);
        if (!edited) {
            if (!(saved.at(key) == entry.second)) std::abort();
            continue;
        }
        if (!showsRow(ui, key.second, entry.second, *row)) std::abort();
        const bool changed = !(Fields{row->TriggerCapture, row->TriggerRecord, row->TriggerPopup, row->TriggerSound,
                                      row->IntelligentBit, entry.second.modified} == entry.second);
        if (changed && row->modified == 0) std::abort();
        if (key.second == ALARM_INTELLIGENT) {
            if ((row->IntelligentBit & ~63) != (entry.second.bits & ~63)) std::abort();
            if ((row->IntelligentBit & 63) != shownBits) std::abort();
        } else if (row->IntelligentBit != entry.second.bits) {
            std::abort();
        }
    }
    // What was saved reads back on the page.
    std::array<bool, 17> before{};
    int n = 0;
    for (int kind : kKinds) {
        for (VNSwitchControl* s : switchesOf(ui, kind)) {
            if (s != nullptr) before[n++] = s->isChecked();
        }
    }
    p.page->InitSwitchStatus();
    p.click();
    n = 0;
    for (int kind : kKinds) {
        for (VNSwitchControl* s : switchesOf(ui, kind)) {
            if (s == nullptr) continue;
            const bool hasRow = vnChannelAlarm::findRow(kChannel, kind) != nullptr;
            if (hasRow && s->isChecked() != before[n]) std::abort();
            ++n;
        }
    }
    return 0;
}
