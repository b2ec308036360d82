// Setting and clearing environment variables in tests, on POSIX and Windows.
#pragma once
#include <cstdlib>
#include <string>

inline void testSetEnv(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv((std::string(name) + "=" + value).c_str());
#else
    setenv(name, value, 1);
#endif
}

inline void testUnsetEnv(const char* name)
{
#ifdef _WIN32
    _putenv((std::string(name) + "=").c_str()); // an empty value removes it
#else
    unsetenv(name);
#endif
}
