// The OSD tab on the dialog's form: the device's 704 x 576 positions on the 352 x 288
// picture and back, the name keys and their byte limits, the time flag of the devices that
// show recording time, the format rows of analog channels, modes the combos do not list,
// what a save sends back untouched, and answers that hold no element for the channel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>

#include "DataBaseWrap.h"
#include "PreviewOsdTab.h"
#include "PreviewPicStream.h"
#include "SettingTestSupport.h"

namespace settingtest {
namespace {

// Drives the OSD tab on a bare form, without the dialog around it. OsdAnswer builds the device's
// array from Element, one object per channel. A test passes that to applyAnswer as JSON, looks at
// the form and the picture, changes a widget, and reads through save what setLiveInfo sent. make
// has to come first, since it creates the tab and binds it to a channel, and save reads the last
// entry of the fixture's log. The names listed here are keys the tab does not edit and a save has
// to carry through.
const char* const kUntouched[] = {
    "Covert",          "FlickerCtrl",     "Transparent",      "DisplayRule",         "WaterMark",
    "WaterMaskPosX",   "WaterMaskPosY",   "AHD_QESwitch",     "ChnName2Enable",      "NewOsdLenEnable",
    "NewChNameStrlen", "ChnNamePosX2",    "ChnNamePosY2",     "ShowChnNameFlag2",    "MulitRowOsdPosX",
    "MulitRowOsdPosY", "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag", "TypeAlignment", "FontSize",
    "ChnName2",        "MulitRowOsdContent", "MulitRowOsdContent2", "ColorArr",
};

// One channel's element as the live OSD page answers it.
QJsonObject Element(int ch)
{
    QJsonObject e{{"ch", ch},
                  {"ChnNamePos_X", 101},
                  {"ChnNamePos_Y", 201},
                  {"DateTimePos_X", 300},
                  {"DateTimePos_Y", 400},
                  {"ChnName", QStringLiteral("gate %1").arg(ch)},
                  {"ChnNameFlag", 1},
                  {"PreviewTimeFlag", 1},
                  {"TimeMode", 1},
                  {"DateMode", 1},
                  {"RecTimeFlag", 2},
                  {"ShowLiveFpsFlag", 1},
                  {"signalStrength", 3},
                  {"NewNameFlag", 0},
                  {"NewChName", QStringLiteral("long gate %1").arg(ch)}};
    int n = 10;
    // Gives the listed keys the distinct numbers 10 to 33, so a mix-up between two of them shows.
    // insert overwrites, so ChnName2 (30), MulitRowOsdContent (31) and ColorArr (33) then become a
    // string, a list and a nested list.
    for (const char* key : kUntouched) e.insert(QLatin1String(key), n++);
    e.insert("ChnName2", "second");
    e.insert("MulitRowOsdContent", QJsonArray{"a", "b"});
    e.insert("ColorArr", QJsonArray{QJsonArray{1, 2, 3, 4}});
    return e;
}

QJsonArray OsdAnswer(int channels, const std::function<void(int, QJsonObject&)>& edit = {})
{
    QJsonArray out;
    for (int i = 0; i < channels; ++i) {
        QJsonObject e = Element(i);
        if (edit) edit(i, e);
        out.append(e);
    }
    return out;
}

class OsdTabTest : public SettingFixture
{
protected:
    // Replaces the tab but keeps the form, so widgets a test has changed by hand keep their state.
    // The default channel 1 matches the element that save returns.
    void make(TestDevice* dev, int ch = 1)
    {
        device = dev;
        // A fresh tab for each device of a table; the form's lists start empty again.
        delete tab;
        form.ui.combox_dateFormat->clear();
        form.ui.combox_timeFormat->clear();
        tab = new PreviewOsdTab(&form.ui, &form.widget);
        tab->initWidgets();
        tab->bind(device->facade, device->ch(ch), &form.widget);
        tab->setUp(device->dev->m_devType == 4, previewsetting_analog(device));
        // Starts disabled, so a test that finds the group enabled knows that applyAnswer did it.
        form.ui.groupBox_name->setEnabled(false);
    }
    static int previewsetting_analog(TestDevice* d) { return d->dev->m_loginRsp.value("AnalogChNum").toInt(); }
    PreviewPicStream* pic() const { return form.ui.PictureStream; }
    // The array the last save sent.
    QJsonArray saved() const
    {
        // Needs at least one recorded save, because back() on an empty list is undefined.
        return QJsonDocument::fromJson(log.paramSets.back().data.toUtf8()).array();
    }
    QJsonObject savedElement(int ch = 1) const { return saved().at(ch).toObject(); }
    QJsonObject save()
    {
        // The message holds only the command and type 2000 with empty data; the channel array
        // travels apart from it, in the entry's own data. A test that saves twice on one tab calls
        // saveAnswered in between.
        tab->setLiveInfo();
        EXPECT_EQ(log.paramSets.back().type, 573);
        EXPECT_EQ(ObjectOf(log.paramSets.back().message), (QJsonObject{{"message", 573}, {"type", 2000}, {"data", ""}}));
        return savedElement(1);
    }

    Form form;
    TestDevice* device = nullptr;
    PreviewOsdTab* tab = nullptr;
};

TEST_F(OsdTabTest, TheQueryAsksForAllChannels)
{
    make(AddCamera(7, false));
    tab->queryLiveInfo();
    ASSERT_EQ(log.paramQueries.size(), 1u);
    EXPECT_EQ(log.paramQueries[0].type, 573);
    EXPECT_EQ(ObjectOf(log.paramQueries[0].message), (QJsonObject{{"message", 573}, {"type", 1000}, {"data", ""}}));
}

TEST_F(OsdTabTest, PositionsAreHalvedOnThePictureAndDoubledOnSave)
{
    make(AddCamera(7, false));
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2))));
    EXPECT_TRUE(form.ui.groupBox_name->isEnabled());
    // 101 and 201 are halved to 50 and 100 with the remainder dropped, so the save sends 100 and
    // 200: an odd position comes back one lower although nothing was dragged. The even 300 and 400
    // survive the trip.
    EXPECT_EQ(pic()->chnNamePos(), QPoint(50, 100));
    EXPECT_EQ(pic()->timePos(), QPoint(150, 200));
    EXPECT_EQ(pic()->nameLabel()->text(), QStringLiteral("gate 1"));
    const QJsonObject e = save();
    EXPECT_EQ(e.value("ChnNamePos_X").toInt(), 100);
    EXPECT_EQ(e.value("ChnNamePos_Y").toInt(), 200);
    EXPECT_EQ(e.value("DateTimePos_X").toInt(), 300);
    EXPECT_EQ(e.value("DateTimePos_Y").toInt(), 400);
}

TEST_F(OsdTabTest, ACaptionThatWouldStickOutIsSavedWhereThePictureMovedIt)
{
    make(AddCamera(7, false));
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2, [](int, QJsonObject& e) {
        e["ChnNamePos_X"] = 704;
        e["ChnNamePos_Y"] = 576;
        e["DateTimePos_X"] = 70000;  // beyond the field, and beyond the frame
        e["DateTimePos_Y"] = -8;
    }))));
    // Label sizes depend on the font, so the expected places are computed from them. A name 60
    // wide would stand at 352 - 60 = 292 and be saved as 292 * 2 = 584, not as the received 704.
    const QSize name = pic()->nameLabel()->size();
    const QSize time = pic()->timeLabel()->size();
    EXPECT_EQ(pic()->chnNamePos(), QPoint(352 - name.width(), 288 - name.height()));
    EXPECT_EQ(pic()->timePos(), QPoint(352 - time.width(), 0));
    const QJsonObject e = save();
    EXPECT_EQ(e.value("ChnNamePos_X").toInt(), (352 - name.width()) * 2);
    EXPECT_EQ(e.value("ChnNamePos_Y").toInt(), (288 - name.height()) * 2);
    EXPECT_EQ(e.value("DateTimePos_X").toInt(), (352 - time.width()) * 2);
    EXPECT_EQ(e.value("DateTimePos_Y").toInt(), 0);
}

TEST_F(OsdTabTest, TheNewNameFlagChoosesTheNameKeyAndTheSaveSendsOnlyThatOne)
{
    for (int flag : {165, 0, 421}) {
        SCOPED_TRACE(flag);
        UseServices(0);
        // A new tab for each flag also means that the unanswered save of the previous round is not
        // outstanding here.
        make(AddCamera(7, false));
        ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2, [flag](int, QJsonObject& e) { e["NewNameFlag"] = flag; }))));
        // 421 keeps 165 in its low byte: the device's field is one byte.
        const bool longName = flag != 0;
        EXPECT_EQ(form.ui.lineEdit_name->text(), longName ? QStringLiteral("long gate 1") : QStringLiteral("gate 1"));
        form.ui.lineEdit_name->setText(QStringLiteral("yard"));
        const QJsonObject e = save();
        EXPECT_EQ(e.value(longName ? "NewChName" : "ChnName").toString(), QStringLiteral("yard"));
        // The name the tab does not edit goes back as received, or the page would blank it.
        EXPECT_EQ(e.value(longName ? "ChnName" : "NewChName").toString(),
                  longName ? QStringLiteral("gate 1") : QStringLiteral("long gate 1"));
    }
}

TEST_F(OsdTabTest, NamesAreCutAtTheLastWholeCharacterThatFitsTheField)
{
    const QString e2 = QString::fromUtf8("\xc3\xa9");      // 2 bytes
    const QString han = QString::fromUtf8("\xe4\xb8\xad");  // 3 bytes
    // ChnName takes up to 39 bytes of UTF-8 and NewChName up to 127. Twenty 2-byte characters are
    // 40 bytes and 19 are sent, 38 bytes, because the 39th would be half a character; fourteen
    // 3-byte ones are 42 and become 13, exactly 39. In the long name, 127 letters and a 2-byte
    // character make 129 and lose that character, while 42 * 3 + 1 = 127 goes out uncut.
    struct Case {
        int flag;
        QString typed;
        QString sent;
    } cases[] = {
        {0, QString(39, QLatin1Char('a')), QString(39, QLatin1Char('a'))},
        {0, QString(40, QLatin1Char('a')), QString(39, QLatin1Char('a'))},
        {0, e2.repeated(20), e2.repeated(19)},
        {0, han.repeated(14), han.repeated(13)},
        {165, e2.repeated(64), e2.repeated(63)},
        {165, QString(127, QLatin1Char('b')) + e2, QString(127, QLatin1Char('b'))},
        {165, han.repeated(42) + QStringLiteral("x"), han.repeated(42) + QStringLiteral("x")},
    };
    make(AddCamera(7, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2, [&](int, QJsonObject& e) { e["NewNameFlag"] = c.flag; }))));
        form.ui.lineEdit_name->setText(c.typed);
        const QJsonObject e = save();
        EXPECT_EQ(e.value(c.flag == 165 ? "NewChName" : "ChnName").toString(), c.sent);
        EXPECT_EQ(form.ui.lineEdit_name->text(), c.typed);
        // Ends this save, so the next case starts on the same tab with none outstanding.
        tab->saveAnswered(0);
    }
    // A received name is shown whole; only the record is cut.
    const QString longName = e2.repeated(30);
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2, [&](int, QJsonObject& e) { e["ChnName"] = longName; }))));
    EXPECT_EQ(form.ui.lineEdit_name->text(), longName);
    EXPECT_EQ(tab->record().name(), e2.repeated(19));
}

TEST_F(OsdTabTest, TheShowTimeBoxEditsTheRecordingTimeOnDevicesThatShowIt)
{
    // The box stands for RecTimeFlag on type 6 and on type 3 with UiType 50 or 52; the last two
    // rows leave it on PreviewTimeFlag.
    struct Case {
        int devType, uiType;
        bool recTime;
    } cases[] = {{6, 0, true}, {3, 50, true}, {3, 52, true}, {3, 3, false}, {4, 51, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devType << "/" << c.uiType);
        UseServices(0);
        TestDevice* dev = AddRecorder(8, c.devType, 0);
        SetCapability(dev, "UiType", c.uiType);
        make(dev);
        // The device shows the preview time and not the recording time (2 = a value of its own).
        ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(4, [](int, QJsonObject& e) {
            e["PreviewTimeFlag"] = 0;
            e["RecTimeFlag"] = 2;
        }))));
        EXPECT_EQ(form.ui.m_pChkShowTime->isChecked(), c.recTime);
        // The flags start different, so the box shows which one it reads: 2 is checked, 0 is not.
        // The toggle writes that flag alone. With recording time, 2 becomes 0 and PreviewTimeFlag
        // stays 0; otherwise PreviewTimeFlag goes from 0 to 1 and RecTimeFlag keeps its 2 instead
        // of being evened out to 1.
        form.ui.m_pChkShowTime->setChecked(!c.recTime);
        const QJsonObject e = save();
        EXPECT_EQ(e.value("PreviewTimeFlag").toInt(), c.recTime ? 0 : 1);
        EXPECT_EQ(e.value("RecTimeFlag").toInt(), c.recTime ? 0 : 2);
    }
}

TEST_F(OsdTabTest, AnalogChannelsOfRecordersHaveNoFormatRowsAndSendTheModesAsReceived)
{
    TestDevice* recorder = AddRecorder(8, 3, 2);
    make(recorder, 1);
    // isVisibleTo tells whether the widget would show along with the form, so the form itself need
    // not be on screen.
    EXPECT_FALSE(form.ui.combox_dateFormat->isVisibleTo(&form.widget));
    EXPECT_FALSE(form.ui.label_timeFormat->isVisibleTo(&form.widget));
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(4, [](int, QJsonObject& e) {
        e["DateMode"] = 2;
        e["TimeMode"] = 1;
    }))));
    QJsonObject e = save();
    EXPECT_EQ(e.value("DateMode").toInt(), 2);
    EXPECT_EQ(e.value("TimeMode").toInt(), 1);

    // With a single analog channel only channel 0 counts as one, and channel 1 gets its format
    // rows back.
    tab->setUp(false, 1);
    EXPECT_TRUE(form.ui.combox_dateFormat->isVisibleTo(&form.widget));
    EXPECT_TRUE(form.ui.label_timeFormat->isVisibleTo(&form.widget));
    // A camera leaves the rows as they are.
    form.ui.combox_timeFormat->hide();
    tab->setUp(true, 5);
    EXPECT_FALSE(form.ui.combox_timeFormat->isVisibleTo(&form.widget));
}

TEST_F(OsdTabTest, ModesTheCombosDoNotListGoBackUnlessTheOperatorPicksOne)
{
    make(AddCamera(7, false));
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2, [](int, QJsonObject& e) {
        e["DateMode"] = 7;
        e["TimeMode"] = 300;
    }))));
    // The 0 is for display only: the save below still sends 7 and 300, and 300 is not cut to a
    // byte.
    EXPECT_EQ(form.ui.combox_dateFormat->currentIndex(), 0);
    EXPECT_EQ(form.ui.combox_timeFormat->currentIndex(), 0);
    EXPECT_EQ(pic()->dateFormat(), 0);
    QJsonObject e = save();
    EXPECT_EQ(e.value("DateMode").toInt(), 7);
    EXPECT_EQ(e.value("TimeMode").toInt(), 300);
    tab->saveAnswered(0);

    // The operator's pick is played in two steps, the combo's index and then the tab's handler
    // with the same index. It replaces DateMode alone.
    form.ui.combox_dateFormat->setCurrentIndex(2);
    tab->modifyDataFormat(2);
    EXPECT_EQ(pic()->dateFormat(), 2);
    e = save();
    EXPECT_EQ(e.value("DateMode").toInt(), 2);
    EXPECT_EQ(e.value("TimeMode").toInt(), 300);
}

TEST_F(OsdTabTest, ASaveSendsEveryOtherKeyAndChannelBackAsReceived)
{
    make(AddCamera(7, false, 3));
    const QJsonArray answer = OsdAnswer(3, [](int i, QJsonObject& e) {
        if (i == 1) e.remove("FontSize");
    });
    ASSERT_TRUE(tab->applyAnswer(Json(answer)));
    form.ui.m_pChkShowName->setChecked(false);
    const QJsonObject e = save();
    const QJsonArray all = saved();
    ASSERT_EQ(all.size(), 3);
    // Channels the tab does not show go back whole, including the keys that the edited element
    // drops below.
    EXPECT_EQ(all.at(0), answer.at(0));
    EXPECT_EQ(all.at(2), answer.at(2));
    for (const char* key : kUntouched) {
        if (QLatin1String(key) == QLatin1String("FontSize")) continue;
        EXPECT_EQ(e.value(key), answer.at(1).toObject().value(key)) << key;
    }
    // value() gives undefined, not null, for a missing key, so the two checks together say that a
    // key the device left out is sent as null.
    EXPECT_TRUE(e.value("FontSize").isNull());
    EXPECT_TRUE(e.contains("FontSize"));
    for (const char* key : {"ch", "NewNameFlag", "ShowLiveFpsFlag", "signalStrength"}) {
        EXPECT_FALSE(e.contains(key)) << key;
    }
    EXPECT_EQ(e.value("NewChName"), answer.at(1).toObject().value("NewChName")) << "the other name as received";
    EXPECT_EQ(e.value("ChnNameFlag").toInt(-1), 0);
    // Element's 15 own keys less the four dropped ones leave 11, written here as 9 + 2; the 24
    // listed keys make it 35. FontSize counts, as it is sent with null.
    EXPECT_EQ(e.size(), 9 + 24 + 2);
}

TEST_F(OsdTabTest, TheSavedNameReachesThePictureOnlyWhenTheDeviceAcceptedIt)
{
    make(AddCamera(7, false));
    ASSERT_TRUE(tab->applyAnswer(Json(OsdAnswer(2))));
    QSignalSpy closing(tab, &PreviewOsdTab::closeEnabled);
    QSignalSpy messages(tab, &PreviewOsdTab::message);
    form.ui.lineEdit_name->setText(QStringLiteral("porch"));
    EXPECT_EQ(pic()->nameLabel()->text(), QStringLiteral("gate 1"));
    EXPECT_FALSE(tab->saveAnswered(0));  // nothing outstanding

    save();
    // While the save is outstanding, the apply button is off and closeEnabled(false) asks for the
    // dialog to stay open.
    EXPECT_FALSE(tab->saveDone());
    EXPECT_FALSE(form.ui.m_pBtnApply->isEnabled());
    ASSERT_EQ(closing.count(), 1);
    EXPECT_FALSE(closing.at(0).at(0).toBool());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), Text(19));
    // A failed answer also ends the save, hence true, and frees the button, but the picture keeps
    // the old name.
    EXPECT_TRUE(tab->saveAnswered(-1));
    EXPECT_TRUE(form.ui.m_pBtnApply->isEnabled());
    EXPECT_EQ(pic()->nameLabel()->text(), QStringLiteral("gate 1"));

    const QSize size = pic()->nameLabel()->size();
    save();
    EXPECT_TRUE(tab->saveAnswered(0));
    EXPECT_TRUE(tab->saveDone());
    EXPECT_EQ(pic()->nameLabel()->text(), QStringLiteral("porch"));
    EXPECT_EQ(pic()->nameLabel()->size(), size);
}

TEST_F(OsdTabTest, AnAnswerWithoutTheChannelsElementLeavesTheTabDisabled)
{
    make(AddCamera(7, false));
    // Channel 1 needs a filled JSON object at index 1 of an array. The list has error words, a
    // wrong outer type, text that does not parse, an array too short, and elements that are empty,
    // a number, an array or null. The last entry does hold channel 1, but in an object keyed by
    // "1".
    const QByteArray bad[] = {
        "err", "no_right", "", "{}", "[]", "not json", Json(QJsonArray{Element(0)}), "[{}, {}]",
        "[{\"ch\":0}, 5]", "[{\"ch\":0}, [1]]", "[{\"ch\":0}, null]", "{\"0\":{}, \"1\":{\"ch\":1}}",
    };
    for (const QByteArray& text : bad) {
        EXPECT_FALSE(tab->applyAnswer(text)) << text.constData();
        EXPECT_FALSE(form.ui.groupBox_name->isEnabled());
        EXPECT_TRUE(form.ui.lineEdit_name->text().isEmpty());
    }
    // Nothing to save without the channel's values.
    tab->setLiveInfo();
    EXPECT_TRUE(log.paramSets.empty());
    EXPECT_TRUE(tab->saveDone());
}

TEST_F(OsdTabTest, SyncRenamesTheChannelInTheClientOnlyWithAName)
{
    make(AddCamera(7, false));
    vnChannelData* ch = device->ch(1);
    const QString before = ch->itemName();
    QSignalSpy messages(tab, &PreviewOsdTab::message);
    form.ui.lineEdit_name->clear();
    tab->syncName();
    EXPECT_EQ(ch->itemName(), before);
    EXPECT_EQ(messages.count(), 0);

    form.ui.lineEdit_name->setText(QStringLiteral("loading bay"));
    tab->syncName();
    ASSERT_EQ(messages.count(), 1);
    // The tree item and the field take the name once it is stored; a refused store leaves
    // the tree with the stored name.
    const bool stored = messages.at(0).at(0).toString() == Text(145);
    EXPECT_TRUE(stored || messages.at(0).at(0).toString() == Text(141));
    EXPECT_EQ(ch->itemName(), stored ? QStringLiteral("loading bay") : before);
    EXPECT_EQ(form.ui.lineEdit_LocalName->text() == QStringLiteral("loading bay"), stored);
    EXPECT_TRUE(log.paramSets.empty());
}

// The database refuses the rename (its channel table is away): the refusal is said, and the
// tree and the field keep the stored name.
TEST_F(OsdTabTest, ARefusedRenameLeavesTheStoredNameInTheTree)
{
    make(AddCamera(7, false));
    vnChannelData* ch = device->ch(1);
    const QString before = ch->itemName();
    const QString field = form.ui.lineEdit_LocalName->text();
    DataBaseWrap* db = DataBaseWrap::getDbWrap();
    ASSERT_NE(db, nullptr);
    // done is read as soon as sendSqlexec returns, so this relies on the callback having run by
    // then.
    auto exec = [db](const char* sql) {
        bool done = false;
        db->sendSqlexec(QString::fromLatin1(sql), {}, [&done](QSqlQuery* query, bool ok) { done = query != nullptr && ok; });
        return done;
    };
    ASSERT_TRUE(exec("ALTER TABLE TGroupChannel RENAME TO TGroupChannelAway"));
    QSignalSpy messages(tab, &PreviewOsdTab::message);
    form.ui.lineEdit_name->setText(QStringLiteral("loading bay"));
    tab->syncName();
    // The table is put back before the outcome is checked: a failing ASSERT leaves the test at
    // once and would leave the table renamed for later tests.
    ASSERT_TRUE(exec("ALTER TABLE TGroupChannelAway RENAME TO TGroupChannel"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), Text(141));
    EXPECT_EQ(ch->itemName(), before);
    EXPECT_EQ(form.ui.lineEdit_LocalName->text(), field);
}

}  // namespace
}  // namespace settingtest
