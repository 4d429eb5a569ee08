/*
 * Resolves two passwords, the module role's and the server login's, through one shared lookup: the
 * variable's value wins, else the first line of a file whose path comes from a second variable or
 * the user's configuration folder. Nothing is cached, so each call reads the environment and file
 * again. Only the server password has its explicitly named file checked first, with an error
 * thrown; otherwise an unreadable file gives an empty string.
 */
#include "database/RoleSetting.h"

#include "db/SqlError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace database {
namespace {

// A variable set to an empty string counts as unset, so lookup moves on to the next source.
const char* nonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string settingFile(const char* fileVariable, const char* name)
{
    if (const char* file = nonEmptyEnv(fileVariable))
        return file;
    std::string config;
    // A relative XDG_CONFIG_HOME is skipped in favour of HOME, so the path never depends on the
    // working directory.
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = nonEmptyEnv("HOME"))
        config = std::string(home) + "/.config";
    return config + "/kelvo/" + name;
}

std::string passwordSetting(const char* variable, const std::string& file)
{
    // The variable's value is returned untrimmed, unlike the file's line.
    if (const char* env = nonEmptyEnv(variable))
        return env;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    // For "  abc \r", first is 2 and last is 4, so three characters remain: "abc".
    return line.substr(first, last - first + 1);
}

} // namespace

std::string rolePasswordFile()
{
    return settingFile("KELVO_ROLE_PASSWORD_FILE", "role-password");
}

std::string moduleRolePassword()
{
    return passwordSetting("KELVO_ROLE_PASSWORD", rolePasswordFile());
}

std::string serverPasswordFile()
{
    return settingFile("KELVO_DB_PASSWORD_FILE", "db-password");
}

std::string serverPassword()
{
    // A file the setting names and that cannot be read is said so, rather than tried as no password.
    if (const char* file = nonEmptyEnv("KELVO_DB_PASSWORD_FILE"); file && !nonEmptyEnv("KELVO_DB_PASSWORD")) {
        // With the error code, status returns instead of throwing; failures other than a missing
        // file fall through to the open attempt below.
        std::error_code ec;
        const auto status = std::filesystem::status(file, ec);
        const std::string named = std::string("O arquivo de senha ") + file + ", que KELVO_DB_PASSWORD_FILE indica,";
        if (status.type() == std::filesystem::file_type::not_found)
            throw db::SqlError(named + " não existe.");
        if (std::filesystem::is_directory(status))
            throw db::SqlError(named + " é uma pasta, não um arquivo.");
        if (!std::ifstream(file, std::ios::binary))
            throw db::SqlError(named + " não pode ser lido.");
    }
    return passwordSetting("KELVO_DB_PASSWORD", serverPasswordFile());
}

} // namespace database
