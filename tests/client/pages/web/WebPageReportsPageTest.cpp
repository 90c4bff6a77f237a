// The report family on a page whose pages have not logged in: connection states and device
// reports are dropped (and not sent later), unknown states are logged, and the face link
// state goes out all the same.
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "vnWebConext.h"
#include "vnWebPage.h"
#include "vnWebView.h"

namespace {

QStringList g_log;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

TEST(WebPageReportsPageTest, BeforeTheLoginOnlyTheFaceLinkReachesThePages)
{
    vnWebPage page;
    QSignalSpy sent(page.view()->bridge(), &vnWebConext::sendToWebData);
    ASSERT_FALSE(page.isReady());

    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepLog);
    page.connectStatus(5);
    page.connectStatus(4);
    std::vector<unsigned char> report(2220, 1);
    for (const quint16 type : {quint16(190), quint16(610), quint16(611), quint16(7)}) {
        page.AlarmRpt(type, report.data(), quint32(report.size()));
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(g_log.contains("web unprocess link state: 4")) << g_log.join('\n').toStdString();
    EXPECT_FALSE(g_log.join('\n').contains("unprocess link state: 5"));

    page.faceLinkStatusRsp(QJsonObject{{"status", "success"}});
    page.faceLinkStatusRsp(QJsonObject{{"status", "SUCCESS"}});
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent[0][0].toString(), "{\"Data\":{\"ConStatus\":true},\"MainType\":17,\"SubType\":0}\n");
    EXPECT_EQ(sent[1][0].toString(), "{\"Data\":{\"ConStatus\":false},\"MainType\":17,\"SubType\":0}\n");
}

}  // namespace
