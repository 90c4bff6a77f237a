#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QWebView>

#include <json/json.h>

class vnWebConext;

// The web view of the device web pages. It loads only our own pages (qrc:), publishes the
// bridge object to qrc frames only, hands every link that leaves qrc: to the system browser
// (as openNewUrl) instead of following it, and sorts the pages' control messages into
// signals for the page host.
class vnWebView : public QWebView
{
    Q_OBJECT
public:
    explicit vnWebView(QWidget* parent = nullptr);

    // Loads an address; anything but a qrc: address is refused.
    void startLoadPage(QString& url);

    void sendMsg(Json::Value& value);
    void sendQtJsonToWeb(QJsonObject& object);
    void sendDataEncode(const char* data, int length);

    vnWebConext* bridge() const { return m_bridge; }
    bool loadingBegun() const { return m_loadingBegun; }
    bool pagesLoaded() const { return m_pagesLoaded; }

    // Whether an address is one of our own pages.
    static bool isOwnPage(const QUrl& url);

public slots:
    void getMsgFromWeb(QJsonObject val);

signals:
    void pageLoadFinished(bool ok);
    void sendLoginRsp(bool bweb);
    void closeVideo();
    void remoteTestSig(QJsonObject val);
    void faceWebSig(QJsonObject val);
    void recvMsg(QString msg);
    void openNewUrl(QString url);
    void upgradeWebReq();
    void paramPagesReq();

private slots:
    void addJSObject();

private:
    vnWebConext* m_bridge = nullptr;
    bool m_loadingBegun = false;
    bool m_pagesLoaded = false;
};
