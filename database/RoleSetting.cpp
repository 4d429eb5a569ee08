#include "database/RoleSetting.h"

#include <cstdlib>
#include <fstream>

namespace database {
namespace {

const char* nonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::string rolePasswordFile()
{
    if (const char* file = nonEmptyEnv("KELVO_ROLE_PASSWORD_FILE"))
        return file;
    std::string config;
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = nonEmptyEnv("HOME"))
        config = std::string(home) + "/.config";
    return config + "/kelvo/role-password";
}

std::string moduleRolePassword()
{
    if (const char* env = nonEmptyEnv("KELVO_ROLE_PASSWORD"))
        return env;
    std::ifstream in(rolePasswordFile(), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

} // namespace database
