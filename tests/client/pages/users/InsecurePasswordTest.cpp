// The change of an insecure device password from the login dialog, through a fake device
// facade that answers the account read (1027) and write (1028) as told: a usable answer
// leads to the change page and one write; every other answer, a cancel and a success end on
// page 1 with the device logged out and the mode buttons usable.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include "DevUserPwdChange.h"
#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "LoginTestSupport.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNEventTypes.h"
#include "XmlLanguage.h"
#include "vnDev.h"

using namespace logintest;

namespace {

constexpr int kOkText = 754;
constexpr int kCancelText = 28;
constexpr int kAccountMode = 969;
constexpr int kDeviceMode = 970;

// What the fake facade answers and what it was asked; outlives the facade, which the
// device's logout deletes.
struct FacadeScript
{
    int readResult = 0;
    QString readAnswer;
    int writeResult = 0;
    QStringList queries;
    QStringList writes;
};

// A facade that answers the parameter requests of kind 505 as scripted.
class FakeFacade : public vnDev
{
public:
    explicit FakeFacade(FacadeScript* script) : vnDev(0, nullptr), m_script(script) {}

    void queryParam(QString message, int type, QObject* receiver) override
    {
        m_script->queries << message;
        QCoreApplication::postEvent(receiver, new QDevDataEvent(VNEvent::ParamQuery, type, m_script->readResult,
                                                                m_script->readAnswer.toUtf8().constData(), nullptr));
    }
    void setParam(QString message, QString data, int type, QObject* receiver) override
    {
        m_script->writes << message + QStringLiteral("\n--\n") + data;
        QCoreApplication::postEvent(receiver,
                                    new QDevDataEvent(VNEvent::ParamSet, type, m_script->writeResult, "", nullptr));
    }

private:
    FacadeScript* m_script;
};

class InsecurePassword : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        dev = Model_ServiceLocator::getDevForDevLogin();
        ASSERT_NE(dev, nullptr);
        dialog.reset(new Dialog);
        // The device logged in with its factory password; the facade stands in for its link.
        Link();
        dev->m_loginRsp = QJsonObject{{"c32PasswordFlag", c32Flag}};
        dialog->widget->show();
    }
    void TearDown() override
    {
        if (dev->m_dev == facade) {
            // Still linked: the test ends it the way the device does.
            devBase::destroyDev(&dev->m_dev);
        }
        dialog.reset();
        LoginTest::TearDown();
    }

    // A link to the device through a fresh fake facade.
    void Link()
    {
        facade = new FakeFacade(&script);
        dev->m_dev = facade;
    }
    // The device reports its factory password; the dialog reads the accounts.
    void Report()
    {
        emit dev->devLoginCancel(facade);
        devitemtest::Drain();
    }
    QPushButton* pageButton(int textId) const
    {
        for (QPushButton* b : dialog->page(2)->findChildren<QPushButton*>()) {
            if (b->text() == LoadStringFromID(textId)) {
                return b;
            }
        }
        return nullptr;
    }
    void ChangeTo(const QString& pwd)
    {
        Dialog::Type(dialog->page(2)->findChild<QLineEdit*>(QStringLiteral("m_pEdtNewPwd")), pwd);
        Dialog::Type(dialog->page(2)->findChild<QLineEdit*>(QStringLiteral("m_pEdtConPwd")), pwd);
        pageButton(kOkText)->click();
        devitemtest::Drain();
    }
    ::testing::AssertionResult BackOnPageOneLoggedOut() const
    {
        if (dialog->currentPage() != 1) {
            return ::testing::AssertionFailure() << "page " << dialog->currentPage();
        }
        if (dev->m_dev != nullptr) {
            return ::testing::AssertionFailure() << "device still linked";
        }
        if (!dialog->modeButton(kAccountMode)->isEnabled() || !dialog->modeButton(kDeviceMode)->isEnabled()) {
            return ::testing::AssertionFailure() << "mode buttons disabled";
        }
        return ::testing::AssertionSuccess();
    }

    int c32Flag = 0;
    FacadeScript script;
    DeviceIteminfo* dev = nullptr;
    FakeFacade* facade = nullptr;
    std::unique_ptr<Dialog> dialog;
};

}  // namespace

TEST_F(InsecurePassword, TheNewPasswordIsWrittenIntoTheFirstAccount)
{
    script.readAnswer = QStringLiteral(R"([{"UserName":"admin","Password":"58274613"},{"UserName":"guest"}])");
    Report();
    ASSERT_EQ(script.queries.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(script.queries.at(0).toUtf8()).object(),
              (QJsonObject{{"data", "{\"nClient\":0}"}, {"type", 900}, {"message", 505}}));
    ASSERT_EQ(dialog->currentPage(), 2);
    EXPECT_FALSE(dialog->modeButton(kAccountMode)->isEnabled());
    EXPECT_FALSE(dialog->modeButton(kDeviceMode)->isEnabled());

    // A refused write keeps the page; an accepted one ends on page 1, logged out.
    script.writeResult = -1;
    ChangeTo(QStringLiteral("N3w-secret"));
    ASSERT_EQ(script.writes.size(), 1);
    const QStringList parts = script.writes.at(0).split(QStringLiteral("\n--\n"));
    EXPECT_EQ(QJsonDocument::fromJson(parts.at(0).toUtf8()).object(),
              (QJsonObject{{"message", 505}, {"type", 2000}, {"data", ""}}));
    const QJsonArray written = QJsonDocument::fromJson(parts.at(1).toUtf8()).array();
    EXPECT_EQ(written, (QJsonArray{QJsonObject{{"UserName", "admin"}, {"Password", "N3w-secret"}, {"Password2", "N3w-secret"}},
                                   QJsonObject{{"UserName", "guest"}}}));
    EXPECT_EQ(dev->Password, QStringLiteral("N3w-secret"));
    EXPECT_EQ(dialog->currentPage(), 2);

    script.writeResult = 0;
    ChangeTo(QStringLiteral("N3w-secret"));
    EXPECT_EQ(script.writes.size(), 2);
    EXPECT_TRUE(BackOnPageOneLoggedOut());
}

TEST_F(InsecurePassword, AnUnusableAnswerSendsNoWriteAndStartsOver)
{
    const struct
    {
        const char* name;
        int result;
        const char* answer;
    } answers[] = {
        {"no parameter page", -11, R"([{"UserName":"admin"}])"},
        {"not JSON", 0, "<html>"},
        {"an object", 0, R"({"UserName":"admin"})"},
        {"empty array", 0, "[]"},
        {"first element no object", 0, R"([1,{"UserName":"admin"}])"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        script = FacadeScript();
        if (dev->m_dev == nullptr) {
            Link();
        }
        script.readResult = a.result;
        script.readAnswer = QString::fromUtf8(a.answer);
        Report();
        EXPECT_EQ(script.queries.size(), 1);
        EXPECT_TRUE(BackOnPageOneLoggedOut());
        // Nothing remains that a later change could write.
        Link();
        ChangeTo(QStringLiteral("N3w-secret"));
        EXPECT_TRUE(script.writes.isEmpty());
    }
}

TEST_F(InsecurePassword, CancellingTheChangeStartsOverWithTheModeButtonsUsable)
{
    script.readAnswer = QStringLiteral(R"([{"UserName":"admin"}])");
    Report();
    ASSERT_EQ(dialog->currentPage(), 2);
    pageButton(kCancelText)->click();
    devitemtest::Drain();
    EXPECT_TRUE(script.writes.isEmpty());
    EXPECT_TRUE(BackOnPageOneLoggedOut());
}

// Answers that arrive after the change was cancelled belong to nothing on screen: a late
// account list does not bring the change page back, a late accepted write logs nothing out.
TEST_F(InsecurePassword, LateAnswersAfterACancelChangeNothing)
{
    script.readAnswer = QStringLiteral(R"([{"UserName":"admin"}])");
    Report();
    ASSERT_EQ(dialog->currentPage(), 2);
    pageButton(kCancelText)->click();
    devitemtest::Drain();
    ASSERT_TRUE(BackOnPageOneLoggedOut());
    // A new link for the next attempt, then the late answers of the cancelled one.
    Link();
    QCoreApplication::postEvent(dialog->widget.get(),
                                new QDevDataEvent(VNEvent::ParamQuery, DevUserPwdChange::kUserAccountsKind, 0,
                                                  script.readAnswer.toUtf8().constData(), nullptr));
    QCoreApplication::postEvent(dialog->widget.get(),
                                new QDevDataEvent(VNEvent::ParamSet, DevUserPwdChange::kUserAccountsKind, 0, "", nullptr));
    devitemtest::Drain();
    EXPECT_EQ(dialog->currentPage(), 1);
    EXPECT_EQ(dev->m_dev, facade) << "the new attempt's link stays";
    EXPECT_TRUE(dialog->modeButton(kAccountMode)->isEnabled());
}
