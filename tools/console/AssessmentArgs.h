#pragma once
// The options of every console that writes a file of one assessment (kelvo-efd, kelvo-declaracao):
// --database, --apuracao, --arquivo and --usuario, read by one loop that also takes the console's
// own options, with the consoles' messages and exit statuses, and the database opened from them.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace tools {

// A console's own option, with a value or (`flag`) without. `take` keeps the value (empty for a
// flag) and returns the usage error (a whole sentence), empty when the value is good; a required
// option missing is named.
struct ConsoleOption {
    std::string name;
    std::function<std::string(const std::string& value)> take;
    bool required = false;
    bool flag = false;
};

class AssessmentArgs {
public:
    AssessmentArgs(std::string_view program, std::string_view usage) : program_(program), usage_(usage) {}

    // Reads the arguments as given to main (without the program's name). Nothing when the work can
    // start; else the exit status: 0 after --help (or -h) printed the usage on `out`, 2 after a usage
    // error on `err` ("kelvo-efd: A opção --pressa não existe. Veja kelvo-efd --help.").
    std::optional<int> read(const std::vector<std::string>& args, const std::vector<ConsoleOption>& own, std::ostream& out,
                            std::ostream& err);

    // The database of --database as the user of --usuario, never created: a path that is not there
    // is refused. Null after the refusal was written on `err` (exit status 1).
    std::shared_ptr<db::Connection> openDatabase(std::ostream& err) const;

    const std::string& database() const { return database_; }
    const std::string& arquivo() const { return arquivo_; }
    const std::string& usuario() const { return usuario_; }
    int apuracao() const { return apuracao_; }

private:
    std::string program_;
    std::string usage_;
    std::string database_, arquivo_, usuario_;
    int apuracao_ = 0;
};

} // namespace tools
