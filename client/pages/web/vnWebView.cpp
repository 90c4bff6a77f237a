#include "vnWebView.h"

#include <QNetworkRequest>
#include <QWebFrame>
#include <QWebPage>

#include "vnWebConext.h"

#include <functional>

namespace {

// The view's page: a navigation away from our own pages is never followed; a link or a
// form that leads elsewhere is handed to the system browser instead.
class QrcOnlyPage : public QWebPage
{
public:
    QrcOnlyPage(QObject* parent, std::function<void(const QUrl&)> openOutside)
        : QWebPage(parent)
        , m_openOutside(std::move(openOutside))
    {
    }

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override
    {
        if (vnWebView::isOwnPage(request.url())) return true;
        const bool userAsked = type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted;
        if ((frame == nullptr || userAsked) && m_openOutside) m_openOutside(request.url());
        return false;
    }

private:
    std::function<void(const QUrl&)> m_openOutside;
};

}  // namespace

vnWebView::vnWebView(QWidget* parent)
    : QWebView(parent)
    , m_bridge(new vnWebConext(this))
{
    connect(m_bridge, &vnWebConext::recvMsgJson, this, &vnWebView::getMsgFromWeb);
    connect(m_bridge, &vnWebConext::recvMsg, this, &vnWebView::recvMsg);
    setPage(new QrcOnlyPage(this, [this](const QUrl& url) { emit openNewUrl(url.toString()); }));
    connect(page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &vnWebView::addJSObject);
}

bool vnWebView::isOwnPage(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
}

void vnWebView::startLoadPage(QString& url)
{
    const QUrl address(url);
    if (!isOwnPage(address)) return;
    load(address);
    m_loadingBegun = true;
}

void vnWebView::sendMsg(Json::Value& value)
{
    if (m_bridge != nullptr) m_bridge->sendMsg(value);
}

void vnWebView::sendQtJsonToWeb(QJsonObject& object)
{
    if (m_bridge != nullptr) m_bridge->sendQtJsonToWeb(object);
}

void vnWebView::sendDataEncode(const char* data, int length)
{
    if (m_bridge != nullptr) m_bridge->sendDataEncode(data, length);
}

void vnWebView::addJSObject()
{
    QWebFrame* frame = page()->mainFrame();
    // The window object is cleared before the new page's address is committed, so the
    // address asked for decides; a frame that shows something else gets no bridge.
    const QUrl requested = frame->requestedUrl();
    const QUrl shown = frame->url();
    const bool own = isOwnPage(requested.isEmpty() ? shown : requested);
    // The engine keeps a page's script connections to the bridge (as children of the bridge)
    // after the page is gone: the old page's handlers would go on hearing every message and
    // answering it through the bridge, and once the engine has collected that page, a message
    // reaching them crashes it. No page but the one coming may hear the bridge.
    for (QObject* child : m_bridge->children()) QObject::disconnect(m_bridge, nullptr, child, nullptr);
    if (!own) return;
    frame->addToJavaScriptWindowObject(QStringLiteral("vnWebConext"), m_bridge);
}

void vnWebView::getMsgFromWeb(QJsonObject val)
{
    const QJsonValue id = val.value(QLatin1String("msgID"));
    const int msgId = id.isDouble() ? id.toInt() : 0;
    switch (msgId) {
    case 0:
        m_pagesLoaded = true;
        if (m_loadingBegun) emit pageLoadFinished(true);
        break;
    case 1:
        emit sendLoginRsp(true);
        break;
    case 2:
        emit closeVideo();
        break;
    case 3: {
        const QJsonValue url = val.value(QLatin1String("Url"));
        if (!url.isNull() && !url.isUndefined()) emit openNewUrl(url.toString());
        break;
    }
    case 36:
    case 41:
    case 54:
    case 109:
    case 125:
    case 138:
    case 139:
        emit remoteTestSig(val);
        break;
    case 105:
        emit upgradeWebReq();
        break;
    case 136:
        emit faceWebSig(val);
        break;
    case 58:
        emit paramPagesReq();
        break;
    default:
        break;
    }
}
