#include "WindowServices.h"

#include "Model_ServiceLocator.h"
#include "TitleBar.h"
#include "VNWindBase.h"
#include "Widget_Account_Lock.h"
#include "Widget_Device_Add.h"
#include "Widget_UserLogin.h"

void WindowServices::install()
{
    VNWindBase::setLockWindowFactory([](QWidget* parent) {
        auto* lock = new Widget_Account_Lock(parent);
        return VNWindBase::LockWindow{lock, [lock] { lock->ClearPwd(); },
                                      [lock] { lock->ShowPicOnly(); }};
    });
    TitleBar::setSwitchUserFactory([] {
        auto* form = new Widget_UserLogin(nullptr, true);
        return TitleBar::SwitchUserForm{form, [form] { form->setDefaultFouce(); }};
    });
    Model_ServiceLocator::setDeviceLoginTypeRule(&Widget_Device_Add::setDeviceLoginType);
}
