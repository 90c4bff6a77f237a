// The device web pages in the whole client: their library and the web engine are not loaded
// by the start-up; the first device web page loads them, and that page, over the logged-in
// simulated device, hands off, logs its pages in and answers their parameter request. The
// program uses the library only as the client does, through the page factory and the
// meta-object system, so that nothing here links the web engine. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "VNAppSettings.h"
#include "VNWebPageHooks.h"
#include "param_registry.h"

using namespace liveview_client;

namespace {

bool loaded(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

QObject* childOfClass(QObject* root, const char* className)
{
    for (QObject* child : root->findChildren<QObject*>()) {
        if (child->inherits(className)) return child;
    }
    return nullptr;
}

// Runs a script in the page's main frame, through its slot.
QVariant script(QObject* frame, const QString& code)
{
    QVariant result;
    QMetaObject::invokeMethod(frame, "evaluateJavaScript", Q_RETURN_ARG(QVariant, result), Q_ARG(QString, code));
    return result;
}

}  // namespace

TEST(WebPagesClient, TheFirstWebPageLoadsTheLibraryAndWorksOverTheDevice)
{
    runClient([&](Live&) {
        EXPECT_FALSE(loaded(VN_WEB_LIBRARY)) << "loaded by the start-up";
        EXPECT_FALSE(loaded("libQt5WebKit.so.5")) << "the web engine loaded by the start-up";
        EXPECT_FALSE(PageFactory::hasFactory(QString::fromLatin1(PageFactory::kRemoteSettingKey)));
        EXPECT_FALSE(QFile::exists(QStringLiteral(":/www/res/login.html"))) << "our pages came without their library";

        std::unique_ptr<QWidget> page(PageFactory::create(QString::fromLatin1(PageFactory::kRemoteSettingKey), nullptr));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(loaded(VN_WEB_LIBRARY));
        EXPECT_TRUE(loaded("libQt5WebKit.so.5"));
        EXPECT_TRUE(PageFactory::hasFactory(QString::fromLatin1(PageFactory::kRemoteSettingKey)));
        EXPECT_STREQ(page->metaObject()->className(), "vnWebPage");
        for (const char* file : {":/www/res/login.html", ":/www/res/live.html", ":/www/res/settings.html"}) {
            EXPECT_TRUE(QFile::exists(QString::fromLatin1(file))) << file;
        }
        auto* hooks = dynamic_cast<VNWebPageHooks*>(page.get());
        ASSERT_NE(hooks, nullptr);

        DeviceIteminfo* dev = device();
        ASSERT_NE(dev, nullptr);
        const VNAppSettings* settings = Model_ServiceLocator::getSettings();
        hooks->setDev(dev);
        hooks->startPage(0, settings->m_strCompany, settings->m_strLanguageCode);
        page->show();

        // Our login page logs in and goes on to the settings page, which lists the parameter
        // pages the wrapper holds that fit the device, and only those.
        QObject* view = childOfClass(page.get(), "QWebView");
        ASSERT_NE(view, nullptr);
        QObject* frame = nullptr;
        const QString listed = QStringLiteral(
            "Array.prototype.map.call(document.querySelectorAll('#list li.page'), "
            "function (li) { return li.getAttribute('data-key'); }).join(' ')");
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                frame = childOfClass(view, "QWebFrame");
                return frame != nullptr && !script(frame, listed).toString().isEmpty();
            },
            20000));
        EXPECT_EQ(view->property("url").toUrl().toString(), QStringLiteral("qrc:/www/res/settings.html?UiType=40"));
        // Less the pages that do not fit the simulated recorder: its channels are all analog
        // (no IP channel pages) and it has no fisheye; analog channels with PTZ not hidden do
        // drive PTZ, so its PTZ pages stay.
        QStringList registered;
        for (const int32_t key : vnwrap::registered_param_messages()) {
            if (key != 530 && key != 160825 && key != 711) registered << QString::number(key);
        }
        QStringList shown = script(frame, listed).toString().split(QLatin1Char(' '));
        std::sort(shown.begin(), shown.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(shown, registered);
        const QString texts = script(frame, QStringLiteral("document.getElementById('list').textContent")).toString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Live parameters715"))) << texts.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Device log160608"))) << texts.toStdString();

        // Our test page in place of the login page: it announces itself and collects what
        // the client sends.
        view->setProperty("url", QUrl(QStringLiteral("qrc:/www/res/test/bridge.html")));
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                frame = childOfClass(view, "QWebFrame");
                return frame != nullptr && script(frame, QStringLiteral("window.notices ? window.notices.length : 0")).toInt() > 0;
            },
            15000));
        const QJsonObject notice = QJsonDocument::fromJson(script(frame, QStringLiteral("window.notices[0]")).toString().toUtf8()).object();
        const QJsonObject handOff = QJsonDocument::fromJson(notice.value(QStringLiteral("data")).toString().toUtf8()).object();
        EXPECT_EQ(handOff.value(QStringLiteral("user")).toString(), dev->User);
        EXPECT_EQ(handOff.value(QStringLiteral("password")).toString(), QString());
        EXPECT_GT(handOff.value(QStringLiteral("port")).toInt(), -1);

        script(frame, QStringLiteral("control({msgID: 1})"));
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return script(frame, QStringLiteral("window.messages.join('')")).toString().contains("\"SubType\":101"); },
            10000));
        script(frame, QStringLiteral(R"(request({message: 715, optType: 0, type: 0, data: ""}))"));
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return script(frame, QStringLiteral("window.messages.join('')")).toString().contains("\"Page\":715"); },
            15000));
        page.reset();
    });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
