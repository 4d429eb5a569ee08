/*
 * Ties the module's database component to a session and the grid's localizer to its translation
 * file. The constructor installs the hooks of Database1 before making it the default database;
 * Database1AfterConnect() then prepares a session step by step once the component has connected.
 * DataModuleCreate() is a separate step that concerns only the grid texts.
 */
#include "framework/TDataModule_Library.h"

#include "database/RoleSetting.h"
#include "database/Schema.h"
#include "db/BlockRunner.h"
#include "framework/GridLocalizer.h"
#include "ui/Translator.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <charconv>
#include <stdexcept>

namespace framework {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// A static inside the function is created at first use, whatever the order in which other globals
// start. Without a value, ArquivoTraducao() falls back to the program's folder.
std::optional<QString>& pastaTraducao()
{
    static std::optional<QString> pasta;
    return pasta;
}

// The parameter as a number, decimal comma or point; nothing when it is no number.
std::optional<double> numero(std::string texto)
{
    while (!texto.empty() && texto.front() == ' ')
        texto.erase(texto.begin());
    while (!texto.empty() && texto.back() == ' ')
        texto.pop_back();
    for (char& c : texto)
        if (c == ',')
            c = '.';
    // from_chars accepts a minus sign but no plus, so the plus is dropped first: " +1,5 " ends as
    // 1.5.
    if (!texto.empty() && texto.front() == '+')
        texto.erase(texto.begin());
    double v = 0;
    const char* fim = texto.data() + texto.size();
    // The whole text must be used up. "1.234,5" has become "1.234.5", stops at the second point
    // and gives nothing; the fixed format likewise stops "1e3" at the e.
    auto [ptr, ec] = std::from_chars(texto.data(), fim, v, std::chars_format::fixed);
    if (texto.empty() || ec != std::errc() || ptr != fim)
        return std::nullopt;
    return v;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), siLangDispatcher_Main(ui::Translator::instance()), cxLocalizer(GridLocalizer::instance())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    // A connection the module opens itself is a session of the stand-in server, packages included.
    Database1.connector = [](const std::string& path, const db::ConnectionOptions& options) {
        return database::openDatabase(path, options);
    };
    Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    // The module's queries name no database: they are on this one.
    Database1.makeDefault();
}

TDataModule_Library::~TDataModule_Library()
{
    // The localizer is a shared instance that this object only refers to, so it does not disappear
    // with the module and is reset here.
    cxLocalizer.reset();
}

QString TDataModule_Library::ArquivoTraducao()
{
    const QString pasta = pastaTraducao().value_or(QCoreApplication::applicationDirPath());
    return pasta + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DefinePastaTraducao(std::optional<QString> pasta)
{
    pastaTraducao() = std::move(pasta);
}

void TDataModule_Library::DataModuleCreate()
{
    const QString arquivo = ArquivoTraducao();
    if (!QFileInfo(arquivo).isFile())
        return;
    if (!cxLocalizer.loadFromFile(arquivo)) {
        qWarning("The grid translation file %s cannot be read; the localizer keeps its built-in texts.",
                 qUtf8Printable(arquivo));
        return;
    }
    // Reached only with a loaded file; both early returns skip the language choice and the
    // activation.
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender)
{
    db::Connection& conn = Sender.connection();
    const std::string senha = database::moduleRolePassword();
    // Raised before any block runs: without a password the role, the language settings and the
    // company are all left unset.
    if (senha.empty())
        throw std::runtime_error("A senha do papel " + std::string(database::kModuleRole)
                                 + " não está configurada: defina a variável de ambiente KELVO_ROLE_PASSWORD "
                                   "ou grave-a no arquivo " + database::rolePasswordFile() + ".");
    db::runBlock(conn, "BEGIN KELVO.PKG_KELVO.SET_ROLE(:papel, :senha); END;",
                 {{"papel", db::Value(database::kModuleRole)}, {"senha", db::Value(senha)}});
    db::runBlock(conn, "BEGIN KELVO.SET_NLS_PARAMETERS; END;", {});
    const double empresa = numero(Sender.param("DEFAULT COMPANY")).value_or(1.0);
    db::runBlock(conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(empresa)}});
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::runBlock(Database1.connection(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;",
                 {{"empresa", db::Value(codigo_empresa)}});
}

} // namespace framework
