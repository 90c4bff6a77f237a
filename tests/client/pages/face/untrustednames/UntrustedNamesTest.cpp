// One table of hostile names (markup, a picture, a link, an entity, "../", "\", control
// characters, 10,000 characters) through the widgets that show names from devices, files and
// operators: the face-alarm card, the face and visitor tiles, the attendance tile, the device
// buttons of the face pages, map and tour tiles, the tour plan list, confirm box, dialog title,
// toast and the device tree's tool tips. Every label shows its text as written, the name is
// shown, and no tool tip takes it for markup.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QLabel>
#include <QListWidgetItem>

#include <functional>
#include <memory>

#include "Dialog_TitleBar.h"
#include "PreViewFaceListItem.h"
#include "TreeTestSupport.h"
#include "UntrustedNames.h"
#include "VNCruisePlanListItem.h"
#include "VNCruiseTaskWidget.h"
#include "VNFaceDevBtn.h"
#include "VNFaceDevItem.h"
#include "VNFaceImageWidget.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Popup.h"
#include "vnAttendanceFaceImageWidget.h"

namespace {

using untrustednames::Shown;
using untrustednames::ShownLabel;
using untrustednames::ShownToolTip;

// A widget showing `name` the way its page shows it.
struct Shower {
    const char* what;
    std::function<std::unique_ptr<QWidget>(const QString& name)> make;
};

std::unique_ptr<QWidget> faceAlarmCard(const QString& name)
{
    QJsonObject record{{"alarmType", "FaceInfo"}, {"Id", 7}, {"Name", name}, {"GrpId", -1},
                       {"Chn", 0},               {"EndTime", 1700000000}, {"UniquelyId", "1-0-x"}};
    return std::make_unique<PreViewFaceListItem>(&record);
}

template <class Tile>
std::unique_ptr<QWidget> faceTile(const QString& name)
{
    auto tile = std::make_unique<Tile>(QByteArray(), 0);
    tile->resize(154, 177);
    tile->setTitleText(name);
    return tile;
}

const std::vector<Shower>& showers()
{
    static const std::vector<Shower> all = {
        {"face-alarm card", faceAlarmCard},
        {"face and visitor tile", faceTile<VNFaceImageWidget>},
        {"attendance tile", faceTile<vnAttendanceFaceImageWidget>},
        {"face device button", [](const QString& name) {
             auto button = std::make_unique<VNFaceDevBtn>();
             button->setName(name);
             button->updateBtnName(3);
             return std::unique_ptr<QWidget>(std::move(button));
         }},
        {"face device row", [](const QString& name) {
             auto row = std::make_unique<VNFaceDevItem>();
             row->setDevName(name);
             return std::unique_ptr<QWidget>(std::move(row));
         }},
        {"map tile", [](const QString& name) {
             auto tile = std::make_unique<VNCruiseTaskWidget>(QString(), true);
             tile->setNameText(name);
             return std::unique_ptr<QWidget>(std::move(tile));
         }},
        {"tour plan row", [](const QString& name) {
             return std::unique_ptr<QWidget>(std::make_unique<VNCruisePlanListItem>(name, nullptr, nullptr, false));
         }},
        {"confirm box", [](const QString& name) {
             return std::unique_ptr<QWidget>(std::make_unique<Widget_ConfirmBox>(name));
         }},
        {"dialog title", [](const QString& name) {
             auto bar = std::make_unique<Dialog_TitleBar>(0);
             bar->setTitle(name);
             return std::unique_ptr<QWidget>(std::move(bar));
         }},
        {"toast", [](const QString& name) {
             auto toast = std::make_unique<Widget_Popup>(nullptr, 1000, false, 0);
             toast->setText(name, Widget_Popup::KindText);
             return std::unique_ptr<QWidget>(std::move(toast));
         }},
    };
    return all;
}

TEST(UntrustedNames, EveryPageWidgetShowsHostileNamesAsWritten)
{
    for (const untrustednames::Name& name : untrustednames::All()) {
        for (const Shower& shower : showers()) {
            SCOPED_TRACE(std::string(shower.what) + ", " + name.label);
            const std::unique_ptr<QWidget> widget = shower.make(name.text);
            bool shown = false;
            QList<QWidget*> widgets = widget->findChildren<QWidget*>();
            widgets.prepend(widget.get());
            for (QWidget* w : widgets) {
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    EXPECT_EQ(ShownLabel(label), Shown(label->text())) << label->objectName().toStdString();
                    shown = shown || ShownLabel(label).contains(Shown(name.text));
                }
                // A tool tip of the name shows it as written; one that holds it raw took it for
                // markup (or the name is plain text anyway).
                const QString tip = w->toolTip();
                if (ShownToolTip(tip) == Shown(name.text)) {
                    shown = true;
                } else {
                    EXPECT_FALSE(tip.contains(name.text)) << w->objectName().toStdString();
                }
            }
            EXPECT_TRUE(shown) << "the name is nowhere to be read";
        }
    }
}

TEST(UntrustedNames, TheDeviceTreesToolTipsShowGroupNamesAsWritten)
{
    const QList<untrustednames::Name> names = untrustednames::All();
    QList<QByteArray> texts;
    QList<treetest::GroupRow> rows{{1, 0, "Top"}};
    for (int i = 0; i < names.size(); ++i) {
        texts << names.at(i).text.toUtf8();
        rows << treetest::GroupRow{quint64(10 + i), 1, texts.last().constData()};
    }
    treetest::CheckedTree tree;
    tree.load(rows, {});
    const QModelIndex top = tree->index(0, 0);
    ASSERT_EQ(tree->rowCount(top), names.size());
    QStringList shown;
    for (int row = 0; row < names.size(); ++row) {
        const QModelIndex group = tree->index(row, 0, top);
        const QString name = tree->data(group, Qt::DisplayRole).toString();
        shown << name;
        EXPECT_EQ(ShownToolTip(tree->data(group, Qt::ToolTipRole).toString()), Shown(name)) << row;
    }
    QStringList expected;
    for (const untrustednames::Name& name : names) expected << name.text;
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

}  // namespace
