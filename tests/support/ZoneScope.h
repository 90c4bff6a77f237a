#ifndef VN_TEST_ZONE_SCOPE_H
#define VN_TEST_ZONE_SCOPE_H

// The process's time zone for one scope (TZ and tzset); the zone before it comes back at
// the end. Local date-times made inside read that zone's offset and summer time.

#include <cstdlib>
#include <ctime>
#include <string>

namespace vntest {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had) ::setenv("TZ", m_old.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace vntest

#endif
