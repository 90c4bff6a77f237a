/*
 * Supplies the fallback for each operation a derived page leaves out: its arguments are ignored,
 * no device is contacted, and the caller gets a fixed failure or an empty form.
 */
#include "CParamBase.h"

// Virtual, so deleting a page through a base pointer also runs the derived destructor.
CParamBase::~CParamBase() = default;

std::string CParamBase::QueryAll(bool /*variant*/)
{
    return kAnswerFailed;
}

std::string CParamBase::QueryAll(std::string /*selection*/)
{
    return kAnswerFailed;
}

std::string CParamBase::GetAll()
{
    return kAnswerFailed;
}

std::string CParamBase::QueryOne(int /*item*/)
{
    return kAnswerFailed;
}

std::string CParamBase::QueryByNumber(int /*number*/)
{
    return kAnswerFailed;
}

std::string CParamBase::QueryAll2()
{
    return kAnswerFailed;
}

int CParamBase::SaveAll(std::string /*text*/)
{
    return kSaveFailed;
}

int CParamBase::SaveOne(int /*item*/, std::string /*text*/)
{
    return kSaveFailed;
}

int CParamBase::ModifyPassword(std::string /*text*/)
{
    return kSaveFailed;
}

ParamForm CParamBase::Form() const
{
    return ParamForm();
}
