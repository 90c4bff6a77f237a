// The snapshot picker against the simulated device: the search of the checked head faces, the
// pages of ten, the page buttons and typed pages, the day steps, checked results uploaded as
// comparison faces before the search, single and multiple choice, and the ways a search ends
// without results.

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "FaceOperateObj.h"
#include "Model_MsgHelper.h"
#include "SSToolButton.h"
#include "StripFixture.h"
#include "ToastProbe.h"
#include "VNFaceImageWidget.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNSearchPicWidget.h"
#include "VnDateTimeEdit.h"
#include "XmlLanguage.h"
#include "vnPicSelwidget.h"

namespace striptest {
namespace {

constexpr int kPerson = 2;

class SnapshotPicker : public StripFixture
{
protected:
    // 25 snaps of person 2 and 5 of person 1, today from 08:00, channels 0 and 1 in turn.
    void SetUp() override
    {
        StripFixture::SetUp();
        devsim::SimFacePlan plan = StaffPlan(30);
        for (size_t i = 0; i < plan.faces.size(); ++i) plan.faces[i].person = i < 25 ? kPerson : 1;
        build(plan);
        head = storedFace(kPerson);
    }

    // A comparison face of the person as the device keeps it (its "Id" and "MD5").
    QJsonObject storedFace(int person)
    {
        const QJsonObject request{{"msgType", "AI_addCompareFaces"},
                                  {"data", QJsonObject{{"MsgId", "setup"}, {"WithImage", 1}, {"WithFeature", 0},
                                                       {"FaceInfo", QJsonArray{QJsonObject{{"Image1", facetest::FaceBase64(person)}}}}}}};
        std::string answer;
        sim().Take(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString(), answer);
        const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object().value("data").toObject();
        return data.value("FaceInfo").toArray().at(0).toObject();
    }

    // As its callers open it: in picker mode, with the head face.
    void open(int mode, bool withHead = true)
    {
        FaceOperateObj::s_EngineType = 1;
        picker = std::make_unique<VNRepeatSelSnapedFacePicDialog>(dev());
        picker->m_nSelMode = mode;
        picker->setWaitGuardMs(3000);
        if (withHead) picker->setPic(head);
        picker->hideChk(mode != 1);
        picker->show();
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return picker->findChild<T*>(QLatin1String(name));
    }
    void click(const char* name)
    {
        child<QAbstractButton>(name)->click();
        drain();
    }
    VNSearchPicWidget* grid() const { return child<VNSearchPicWidget>("m_pWidSelPic"); }
    vnPicSelwidget* heads() const { return child<vnPicSelwidget>("m_pHeadPic"); }
    QList<VNFaceImageWidget*> results() const { return grid()->tiles(); }
    QString pageText() const { return child<QLineEdit>("m_pLinePage")->text() + child<QLabel>("m_pLabPage")->text(); }
    QList<QJsonObject> searches() const { return sentData(QStringLiteral("AI_searchSnapedFaces")); }
    // The "UUId"s of the checked results, as the picker hands them over.
    QList<qint64> chosen() const
    {
        QList<QJsonObject> records;
        picker->getSelPic(records);
        QList<qint64> out;
        for (const QJsonObject& r : records) out << r.value("UUId").toVariant().toLongLong();
        std::sort(out.begin(), out.end());
        return out;
    }
    void enterPage(const QString& page)
    {
        auto* edit = child<QLineEdit>("m_pLinePage");
        edit->setText(page);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        drain();
    }

    QJsonObject head;
    std::unique_ptr<VNRepeatSelSnapedFacePicDialog> picker;
};

TEST_F(SnapshotPicker, HeadFaceSearchPagesItsSnapsByTen)
{
    open(2);
    click("m_pBtnSearch");
    ASSERT_EQ(searches().size(), 1);
    const QJsonObject want{{"MsgId", "On_RepeatVisitors_VMS"},
                           {"StartTime", facepagetest::TodayText("00:00:00")},
                           {"EndTime", facepagetest::TodayText("23:59:59")},
                           {"Chn", QJsonArray{0, 1}},
                           {"Similarity", 70},
                           {"WithRecord", 0},
                           {"Engine", 0},
                           {"count", 1},
                           {"FaceInfo", QJsonArray{QJsonObject{{"Id", head.value("Id")}}}}};
    EXPECT_EQ(searches().at(0), want);
    const QList<QJsonObject> fetches = sentData(QStringLiteral("AI_getSnapedFaces"));
    ASSERT_FALSE(fetches.isEmpty());
    EXPECT_EQ(fetches.at(0).value("MsgId").toString(), QStringLiteral("On_RepeatVisitors_VMS"));
    EXPECT_EQ(fetches.at(0).value("WithFaceImage").toInt(), 1);
    EXPECT_FALSE(picker->isWaiting());
    EXPECT_EQ(picker->foundCount(), 25);

    struct Step {
        const char* button;  // null: type the page and press Return
        const char* typed;
        const char* page;
        int shown;
    };
    const Step steps[] = {
        {nullptr, nullptr, "1/3", 10},     {"m_pBtnPrev", nullptr, "1/3", 10}, {"m_pBtnNext", nullptr, "2/3", 10},
        {"m_pBtnNext", nullptr, "3/3", 5}, {"m_pBtnNext", nullptr, "3/3", 5},  {"m_pBtnFirst", nullptr, "1/3", 10},
        {"m_pBtnLast", nullptr, "3/3", 5}, {nullptr, "2", "2/3", 10},          {nullptr, "4", "4/3", 10},
        {nullptr, "0", "0/3", 10},
    };
    for (const Step& step : steps) {
        *Msg() << ToastKind::Notice << QStringLiteral("marker");
        if (step.button != nullptr) {
            click(step.button);
        } else if (step.typed != nullptr) {
            enterPage(QLatin1String(step.typed));
        }
        const QString label = QLatin1String(step.button ? step.button : step.typed ? step.typed : "start");
        EXPECT_EQ(pageText(), QLatin1String(step.page)) << label.toStdString();
        EXPECT_EQ(results().size(), step.shown) << label.toStdString();
        const bool refused = step.typed != nullptr && (QLatin1String(step.typed) == "4" || QLatin1String(step.typed) == "0");
        if (refused) EXPECT_EQ(vntest::LastToast(), LoadStringFromID(195)) << label.toStdString();
    }
    // The second page shows the 11th to 20th snaps, by time.
    click("m_pBtnFirst");
    click("m_pBtnNext");
    QList<QJsonObject> page;
    grid()->setAllPicChkStates(true);
    grid()->getSelPic(page);
    QList<qint64> uuids;
    for (const QJsonObject& r : page) uuids << r.value("UUId").toVariant().toLongLong();
    std::sort(uuids.begin(), uuids.end());
    EXPECT_EQ(uuids.first() - sim().Plan().faces.front().uuid, 10);
    EXPECT_EQ(uuids.last() - sim().Plan().faces.front().uuid, 19);
}

TEST_F(SnapshotPicker, SearchWithoutHeadsOrChannelsAndUnansweredSearches)
{
    open(2);
    // Unticking the head pictures searches every snap of the period.
    click("m_pChkSelectAllHeadPic");
    click("m_pBtnSearch");
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().at(0).value("count").toInt(), 0);
    EXPECT_FALSE(searches().at(0).contains("FaceInfo"));
    EXPECT_EQ(pageText(), QStringLiteral("1/3"));

    // A silent device ends the wait at the guard; the grid keeps its page.
    sim().Silent("AI_searchSnapedFaces");
    picker->setWaitGuardMs(200);
    click("m_pBtnSearch");
    EXPECT_FALSE(picker->isWaiting());
    EXPECT_EQ(results().size(), 10);
    sim().Silent("AI_searchSnapedFaces", false);

    // Nothing found (yesterday): toast 1278, no wait, the grid keeps its page.
    click("m_pBtnPrevDay");
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(1278));
    EXPECT_FALSE(picker->isWaiting());
    EXPECT_EQ(results().size(), 10);

    // No channel ticked: toast 626 and nothing sent.
    child<QCheckBox>("m_pChkChAll")->click();
    const int before = searches().size();
    click("m_pBtnSearch");
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(626));
    EXPECT_EQ(searches().size(), before);
    EXPECT_FALSE(picker->isWaiting());
}

TEST_F(SnapshotPicker, DayStepsMoveThePeriodByTheChosenSpan)
{
    struct Case {
        const char* button;
        int dayChoice;  // index of the day-step list
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"m_pBtnPrevDay", 6, "2024-05-03 00:00:00", "2024-05-09 23:59:59"},
        {"m_pBtnNextDay", 6, "2024-05-11 00:00:00", "2024-05-17 23:59:59"},
        {"m_pBtnPrevDay", 0, "2024-05-09 00:00:00", "2024-05-09 23:59:59"},
        {"m_pBtnNextDay", 7, "2024-05-11 00:00:00", "2024-06-09 23:59:59"},
    };
    open(2);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (const Case& c : cases) {
        child<VnDateTimeEdit>("m_pDateStart")->setDateTime(QDateTime::fromString("2024-05-10 00:00:00", format));
        child<VnDateTimeEdit>("m_pDateEnd")->setDateTime(QDateTime::fromString("2024-05-10 23:59:59", format));
        child<QComboBox>("m_pComBoxDaySearch")->setCurrentIndex(c.dayChoice);
        click(c.button);
        ASSERT_FALSE(searches().isEmpty());
        EXPECT_EQ(searches().last().value("StartTime").toString(), QLatin1String(c.start)) << c.button << c.dayChoice;
        EXPECT_EQ(searches().last().value("EndTime").toString(), QLatin1String(c.end)) << c.button << c.dayChoice;
    }
    EXPECT_EQ(child<QComboBox>("m_pComBoxDaySearch")->count(), 8);
}

TEST_F(SnapshotPicker, CheckedResultsAreUploadedThenSearchedWith)
{
    open(2);
    click("m_pBtnSearch");
    // Multiple choice: each click ticks or unticks one result.
    QTest::mouseClick(results().at(0), Qt::LeftButton);
    QTest::mouseClick(results().at(3), Qt::LeftButton);
    QTest::mouseClick(results().at(5), Qt::LeftButton);
    QTest::mouseClick(results().at(5), Qt::LeftButton);
    EXPECT_EQ(chosen().size(), 2);
    EXPECT_EQ(child<QCheckBox>("m_pChkSelectAll")->checkState(), Qt::PartiallyChecked);
    QList<QJsonObject> ticked;
    picker->getSelPic(ticked);

    click("m_pBtnSearch");
    const QList<QJsonObject> uploads = sentData(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.at(0),
              (QJsonObject{{"MsgId", "On_RepeatVisitors_VMS"}, {"WithImage", 1}, {"WithFeature", 0},
                           {"FaceInfo", QJsonArray{QJsonObject{{"Image1", ticked[0].value("FaceImage")}},
                                                   QJsonObject{{"Image1", ticked[1].value("FaceImage")}}}}}));
    // The head strip shows the checked head and the device's two new faces; the search uses all.
    ASSERT_EQ(searches().size(), 2);
    const QJsonObject search = searches().at(1);
    EXPECT_EQ(search.value("count").toInt(), 3);
    const QJsonArray faces = search.value("FaceInfo").toArray();
    ASSERT_EQ(faces.size(), 3);
    EXPECT_EQ(faces[0].toObject().value("Id"), head.value("Id"));
    EXPECT_GT(faces[1].toObject().value("Id").toInt(), head.value("Id").toInt());
    EXPECT_EQ(heads()->faceTiles().size(), 3);
    EXPECT_FALSE(picker->isWaiting());
    EXPECT_EQ(picker->foundCount(), 25);
    EXPECT_TRUE(chosen().isEmpty()) << "a new search shows fresh tiles";

    // The head delete removes the checked heads.
    heads()->faceTiles().at(0)->setChkState(false);
    click("m_pBtnDelete");
    EXPECT_EQ(heads()->faceTiles().size(), 1);
    EXPECT_EQ(child<QCheckBox>("m_pChkSelectAllHeadPic")->checkState(), Qt::Unchecked);
}

TEST_F(SnapshotPicker, SingleChoiceKeepsOneResultAndOkNeedsOne)
{
    open(1);
    EXPECT_FALSE(child<QCheckBox>("m_pChkSelectAll")->isVisibleTo(picker.get()));
    click("m_pBtnSearch");
    QList<ResultType> done;
    QObject::connect(picker.get(), &Widget_DialogBase::doneRequest, [&done](ResultType r, QObject*) { done << r; });
    click("m_pBtnOk");
    EXPECT_EQ(done.count(), 0) << "OK without a result stays open";

    const qint64 first = sim().Plan().faces.front().uuid;
    QTest::mouseClick(results().at(2), Qt::LeftButton);
    EXPECT_EQ(chosen(), QList<qint64>{first + 2});
    QTest::mouseClick(results().at(7), Qt::LeftButton);
    EXPECT_EQ(chosen(), QList<qint64>{first + 7});
    // A head picture is no result: nothing stays checked. Opened in picker mode, the head
    // tile ticks itself on a press: it is now unchecked.
    QTest::mouseClick(heads()->faceTiles().at(0), Qt::LeftButton);
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_FALSE(heads()->faceTiles().at(0)->isSel());
    EXPECT_EQ(child<QCheckBox>("m_pChkSelectAllHeadPic")->checkState(), Qt::Unchecked);
    QTest::mouseClick(results().at(7), Qt::LeftButton);

    click("m_pBtnOk");
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0), kResultFinished);
    click("m_pBtnCancel");
    ASSERT_EQ(done.count(), 2);
    EXPECT_EQ(done.at(1), kResultCancelled);

    // In single choice an upload adds one face to the heads; the search takes the checked
    // heads (none) and the new face.
    QTest::mouseClick(results().at(1), Qt::LeftButton);
    click("m_pBtnSearch");
    EXPECT_EQ(heads()->faceTiles().size(), 2);
    EXPECT_EQ(searches().last().value("count").toInt(), 1);
    EXPECT_EQ(heads()->faceTiles().at(1)->getTitleText(), QStringLiteral("2"));
}

}  // namespace
}  // namespace striptest
