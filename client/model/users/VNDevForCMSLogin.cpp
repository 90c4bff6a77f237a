/*
 * Copies a login entry field by field and decides which password may go to the table.
 */
#include "VNDevForCMSLogin.h"

VNDevForCMSLogin::VNDevForCMSLogin(QObject* parent) : QObject(parent) {}

// A QObject cannot be copied, so the base starts anew and the assignment fills in the fields. The
// password is copied as it stands, ticked or not.
VNDevForCMSLogin::VNDevForCMSLogin(const VNDevForCMSLogin& other) : QObject(nullptr)
{
    *this = other;
}

VNDevForCMSLogin& VNDevForCMSLogin::operator=(const VNDevForCMSLogin& other)
{
    if (this != &other) {
        m_nID = other.m_nID;
        m_strIP = other.m_strIP;
        m_strUser = other.m_strUser;
        m_strPassword = other.m_strPassword;
        m_nPort = other.m_nPort;
        m_bRemeberPwd = other.m_bRemeberPwd;
        m_bLastLogin = other.m_bLastLogin;
    }
    return *this;
}

VNDevForCMSLogin::~VNDevForCMSLogin() = default;

QString VNDevForCMSLogin::keptPassword() const
{
    return m_bRemeberPwd ? m_strPassword : QString();
}
