/*
 * Checks where the role password and the server password are looked for, and in which order. A
 * variable holding the password wins; otherwise the first line of a file is read, named by a
 * second variable or found in the configuration folder. Each test fixes the variables it relies on
 * with EnvVar guards and changes single ones in inner scopes. The environment belongs to the whole
 * process, so these tests must not run in parallel threads.
 */
#include "database/RoleSetting.h"
#include "db/SqlError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name)
    {
        // The text is copied before setenv or unsetenv runs, because either may invalidate the
        // pointer from getenv. An empty optional records that the variable did not exist, which
        // differs from an empty value.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(RoleSetting, TheSettingFileLiesInTheUsersConfigurationFolder)
{
    EnvVar file("KELVO_ROLE_PASSWORD_FILE", nullptr);
    EnvVar home("HOME", "/home/contador");
    {
        EnvVar xdg("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(database::rolePasswordFile(), "/srv/config/kelvo/role-password");
    }
    {
        // A relative folder is no configuration folder: the default one holds.
        EnvVar xdg("XDG_CONFIG_HOME", "config");
        EXPECT_EQ(database::rolePasswordFile(), "/home/contador/.config/kelvo/role-password");
    }
    EnvVar xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(database::rolePasswordFile(), "/home/contador/.config/kelvo/role-password");
    // A second guard on the same variable: it is destroyed before the first, so the values are put
    // back in the right order.
    EnvVar named("KELVO_ROLE_PASSWORD_FILE", "/etc/kelvo/senha");
    EXPECT_EQ(database::rolePasswordFile(), "/etc/kelvo/senha");
}

TEST(RoleSetting, TheEnvironmentComesBeforeTheFileWhoseFirstLineIsThePassword)
{
    const auto path = std::filesystem::temp_directory_path() / ("role-setting-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is read. The expected S3NHA needs the leading spaces and the carriage return removed.
    std::ofstream(path) << "  S3NHA\r\nsegunda linha\n";
    EnvVar file("KELVO_ROLE_PASSWORD_FILE", path.c_str());
    {
        EnvVar env("KELVO_ROLE_PASSWORD", "DOAMBIENTE");
        EXPECT_EQ(database::moduleRolePassword(), "DOAMBIENTE");
    }
    {
        // An empty variable counts as not set, and the file is read.
        EnvVar env("KELVO_ROLE_PASSWORD", "");
        EXPECT_EQ(database::moduleRolePassword(), "S3NHA");
    }
    std::filesystem::remove(path);
    // The file variable still names the removed file; for the role password this gives an empty
    // text and no error.
    EnvVar env("KELVO_ROLE_PASSWORD", nullptr);
    EXPECT_EQ(database::moduleRolePassword(), "");
}

TEST(RoleSetting, TheServerPasswordComesFromASettingOfItsOwnByTheSameRules)
{
    EnvVar home("HOME", "/home/contador");
    EnvVar xdg("XDG_CONFIG_HOME", nullptr);
    // Stays set throughout, so that a server password taken from the role's variable would be
    // noticed.
    EnvVar roleEnv("KELVO_ROLE_PASSWORD", "PAPEL");
    {
        EnvVar file("KELVO_DB_PASSWORD_FILE", nullptr);
        EXPECT_EQ(database::serverPasswordFile(), "/home/contador/.config/kelvo/db-password");
    }
    const auto path = std::filesystem::temp_directory_path() / ("server-setting-" + std::to_string(getpid()));
    std::ofstream(path) << "servidor-42\n";
    EnvVar file("KELVO_DB_PASSWORD_FILE", path.c_str());
    {
        EnvVar env("KELVO_DB_PASSWORD", nullptr);
        EXPECT_EQ(database::serverPassword(), "servidor-42");
    }
    EnvVar env("KELVO_DB_PASSWORD", "DOAMBIENTE");
    EXPECT_EQ(database::serverPassword(), "DOAMBIENTE");
    EXPECT_EQ(database::moduleRolePassword(), "PAPEL");
    std::filesystem::remove(path);
}

// A password file that the setting names and that is not there is named with the cause, not
// taken for an empty password that the server would then refuse without saying why.
TEST(RoleSetting, AServerPasswordFileThatCannotBeReadIsNamed)
{
    EnvVar env("KELVO_DB_PASSWORD", nullptr);
    const auto folder = std::filesystem::temp_directory_path();
    const std::string missing = (folder / ("server-setting-missing-" + std::to_string(getpid()))).string();
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {missing, "O arquivo de senha " + missing + ", que KELVO_DB_PASSWORD_FILE indica, não existe."},
        {folder.string(), "O arquivo de senha " + folder.string() + ", que KELVO_DB_PASSWORD_FILE indica, é uma pasta, não um arquivo."},
    };
    for (const auto& c : cases) {
        EnvVar file("KELVO_DB_PASSWORD_FILE", c.file.c_str());
        try {
            database::serverPassword();
            // Records the failure without leaving the test, so the next case still runs.
            ADD_FAILURE() << c.file;
        } catch (const db::SqlError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
