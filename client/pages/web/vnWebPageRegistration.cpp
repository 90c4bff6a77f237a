// The library's entry point: the page factory calls it once it has loaded the library, the
// first time a device web page is asked for.

#include <QtGlobal>

#include "PageFactory.h"
#include "vnWebPage.h"

extern "C" Q_DECL_EXPORT void vn_pages_web_register()
{
    PageFactory::registerFactory(QString::fromLatin1(PageFactory::kRemoteSettingKey),
                                 [](QWidget* parent) -> QWidget* { return new vnWebPage(parent); });
}
