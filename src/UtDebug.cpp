#include "UtDebug.h"

std::map<std::string, int> Debug::cSwitch;

Debug::Debug(const std::string &name) : cName(name)
{
    cSwitch.emplace(name, 0);
}

Debug::Debug(const std::string &name, int value) : cName(name)
{
    cSwitch[name] = value;
}

Debug::operator bool() const
{
    return cSwitch[cName] != 0;
}

void Debug::cleanup()
{
    cSwitch.clear();
}
