/*
 * Turns the arguments of a console into checked fields and opens the database they name. read()
 * fills the fields as it walks the arguments and looks for missing ones only after the loop, so
 * the getters and openDatabase() are to be used only once it has returned nothing. Options that
 * belong to one console are handed to its `take` callbacks. Both methods report a failure as one
 * line on `err` and leave the exit to the caller.
 */
#include "tools/console/AssessmentArgs.h"

#include "database/Schema.h"
#include "db/Connection.h"
#include "tools/console/ConsoleArgs.h"

#include <ostream>

namespace tools {

std::optional<int> AssessmentArgs::read(const std::vector<std::string>& args, const std::vector<ConsoleOption>& own,
                                        std::ostream& out, std::ostream& err)
{
    const auto usageError = [&](const std::string& sentence) {
        err << program_ << ": " << sentence << " Veja " << program_ << " --help.\n";
        return 2;
    };
    std::string apuracao;
    bool hasDatabase = false, hasArquivo = false, hasApuracao = false;
    std::vector<bool> given(own.size(), false);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            out << usage_;
            return 0;
        }
        // Chooses the field a common option writes to; null means the name is not a common one. A
        // repeated option overwrites the earlier value.
        std::string* common = a == "--database" ? &database_
                              : a == "--apuracao" ? &apuracao
                              : a == "--arquivo"  ? &arquivo_
                              : a == "--usuario"  ? &usuario_
                                                  : nullptr;
        const ConsoleOption* mine = nullptr;
        for (const ConsoleOption& o : own)
            if (o.name == a)
                mine = &o;
        if (!common && !mine)
            return usageError("A opção " + a + " não existe.");
        if (mine && mine->flag) {
            // `mine` points into `own`, so the pointer difference is the option's index in
            // `given`.
            given[static_cast<std::size_t>(mine - own.data())] = true;
            mine->take({});
            continue;
        }
        if (i + 1 >= args.size())
            return usageError("A opção " + a + " precisa de um valor.");
        // The next argument is the value whatever it looks like: in "--arquivo --apuracao 3" the
        // path becomes "--apuracao", and "3" is then refused as an unknown option.
        const std::string& value = args[++i];
        if (common) {
            *common = value;
            hasDatabase = hasDatabase || a == "--database";
            hasArquivo = hasArquivo || a == "--arquivo";
            hasApuracao = hasApuracao || a == "--apuracao";
            continue;
        }
        given[static_cast<std::size_t>(mine - own.data())] = true;
        if (const std::string refused = mine->take(value); !refused.empty())
            return usageError(refused);
    }
    if (!hasDatabase || database_.empty())
        return usageError("Falta a opção --database.");
    if (!hasArquivo) // a blank path is the writer's to refuse, as its form does
        return usageError("Falta a opção --arquivo.");
    if (!hasApuracao)
        return usageError("Falta a opção --apuracao.");
    if (!parsePositiveId(apuracao, apuracao_))
        return usageError("A apuração " + apuracao + " não é um número positivo.");
    // Comes after the common options, so a missing --database is named before a missing option of
    // the console's own.
    for (std::size_t k = 0; k < own.size(); ++k)
        if (own[k].required && !given[k])
            return usageError("Falta a opção " + own[k].name + ".");
    return std::nullopt;
}

std::shared_ptr<db::Connection> AssessmentArgs::openDatabase(std::ostream& err) const
{
    db::ConnectionOptions options;
    options.createMissing = false; // a mistyped path is refused, not made into an empty database
    // Without --usuario the default user of ConnectionOptions stays.
    if (!usuario_.empty())
        options.user = db::upper(usuario_);
    try {
        return database::openDatabase(database_, options);
    } catch (const std::exception& e) {
        err << program_ << ": " << e.what() << '\n';
        return nullptr;
    }
}

} // namespace tools
