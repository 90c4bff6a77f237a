// Our pages with the client's own web view and bridge object: the login page's hand-off and
// login reach the view's signals, the settings page lists the keys and its parameter request
// reaches the view, and an answer written by the bridge fills the form.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebFrame>

#include <json/json.h>

#include "XmlLanguage.h"
#include "vnWebView.h"

namespace {

QJsonObject Notice(int id, const QJsonObject& data)
{
    return {{"msgID", id}, {"data", QString::fromUtf8(QJsonDocument(data).toJson())}};
}

TEST(OwnPagesOnTheClientsBridge, LoginSettingsRequestAndAnswer)
{
    // The pages take their texts from the client's language file through the bridge.
    InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
    vnWebView view;
    view.resize(1000, 700);
    QSignalSpy handedOff(&view, &vnWebView::pageLoadFinished);
    QSignalSpy loggedIn(&view, &vnWebView::sendLoginRsp);
    QSignalSpy requests(&view, &vnWebView::recvMsg);
    QString login = "qrc:/www/res/login.html?UiType=45";
    view.startLoadPage(login);
    ASSERT_TRUE(handedOff.wait(10000)) << "the login page reports that it is loaded";

    QJsonObject handOff = Notice(0, {{"defaultLg", "ENU"}, {"ip", "127.0.0.1"}, {"port", 5000}});
    view.sendQtJsonToWeb(handOff);
    ASSERT_EQ(loggedIn.size(), 1) << "and logs in once handed off";

    Json::Value reply(Json::objectValue);
    reply["MainType"] = 0;
    reply["SubType"] = 101;
    reply["Data"]["LoginRsp"] = Json::Value(Json::objectValue);
    reply["Data"]["EncodePWD"] = "EncodePassword";
    handedOff.clear();
    view.sendMsg(reply);
    ASSERT_TRUE(handedOff.wait(10000)) << "the settings page has the bridge too";
    EXPECT_EQ(view.url().path(), "/www/res/settings.html");

    view.sendQtJsonToWeb(handOff);
    Json::Value keys(Json::objectValue);
    keys["MainType"] = 58;
    keys["SubType"] = 0;
    keys["Data"]["Keys"].append(570);
    view.sendMsg(keys);
    QWebFrame* frame = view.page()->mainFrame();
    // The page by its name from the language file, its number set beside it, under its group.
    EXPECT_EQ(frame->evaluateJavaScript("document.getElementById('list').textContent").toString(),
              "EncodingMain stream encoding570");

    frame->evaluateJavaScript("VNSettings.choose(570); document.getElementById('read').click();");
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(requests.first().first().toString().toUtf8()).object();
    EXPECT_EQ(request["message"].toInt(), 570);
    EXPECT_EQ(request["type"].toInt(), 1000);

    Json::Value answer(Json::objectValue);
    answer["MainType"] = 5;
    answer["SubType"] = 0;
    answer["Data"]["Page"] = 570;
    answer["Data"]["ParamData"][0]["Bitrate"] = 2048;
    view.sendMsg(answer);
    EXPECT_EQ(frame->evaluateJavaScript("document.querySelector('[data-path=\"/0/Bitrate\"]').value").toString(),
              "2048");
}

}  // namespace
