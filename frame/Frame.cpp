/*
 * Carries a module library from load to unload. Loading registers the services and creates the
 * global forms and the data module, keeping any failure as text; DBSync then gives the host's
 * connection to the data module's database, turns the session rows into its parameters and sets
 * the language; LibExit releases what was created. The clock functions decide whether a modal
 * feature form may be shown. The steps share the data module global and two function-local
 * statics, the stored load failure and the replaceable clock, so DBSync depends on a load that
 * succeeded.
 */
#include "frame/Frame.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "framework/GlobalForms.h"
#include "framework/GridLocalizer.h"
#include "framework/JsonFieldMaps.h"
#include "framework/RotinasBanco.h"
#include "framework/TDataModule_Library.h"
#include "framework/ValidaInscricao.h"
#include "ui/Dialogs.h"
#include "ui/Translator.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>

using framework::GlobalForm;

namespace frame {
namespace {

// An empty function stands for the computer's clock. Being a local static, it is built on first
// use, whatever the order in which other files' statics are initialised.
std::function<base::DateTime()>& relogio()
{
    static std::function<base::DateTime()> r;
    return r;
}

// Empty when the last load succeeded or none has run. As a local static it can already be used
// from a library constructor.
std::optional<std::string>& falhaDeCarga()
{
    static std::optional<std::string> falha;
    return falha;
}

// Every occurrence of the marker removed, exact case.
std::string semMarcador(std::string nome)
{
    // A name such as "*BDE*LANGUAGE" becomes "LANGUAGE"; the search goes on from the place of the
    // erasure, so markers standing side by side are both removed.
    static const std::string marcador = "*BDE*";
    for (auto pos = nome.find(marcador); pos != std::string::npos; pos = nome.find(marcador, pos))
        nome.erase(pos, marcador.size());
    return nome;
}

// The queries here select *, so positions are looked up by name. Only the column's name is
// upper-cased, so `nome` must be passed in capitals.
int coluna(const db::Statement& st, const char* nome)
{
    for (int i = 0; i < st.columnCount(); ++i)
        if (db::upper(st.columnName(i)) == nome)
            return i;
    throw std::runtime_error(std::string("kelvo.kelvo_session não tem a coluna ") + nome);
}

// The one way DBSync reaches the data module: when loading failed, the stored reason is put into
// the error the host receives.
framework::TDataModule_Library& dataModule()
{
    if (!framework::DataModule_Library) {
        if (falhaDeCarga())
            throw std::runtime_error("O módulo não foi inicializado: " + *falhaDeCarga());
        throw std::runtime_error("O módulo não foi inicializado.");
    }
    return *framework::DataModule_Library;
}

// The grid's own texts live from load to LibExit; the localizer starts inactive at load.
void inicializaGrade()
{
    framework::GridLocalizer::instance().reset();
}

void finalizaGrade()
{
    framework::GridLocalizer::instance().reset();
}

} // namespace

void InicializaModulo()
{
    inicializaGrade();
    for (auto form : {GlobalForm::PesquisaGlobal, GlobalForm::PesquisaGlobal2, GlobalForm::PesquisaGlobal5,
                      GlobalForm::PesquisaGlobal5Report, GlobalForm::Erro})
        framework::CriaFormularioGlobal(form);
    ui::ModuleApplication::instance().createForm(framework::DataModule_Library);
}

void CarregaModulo(const services::Library& contratos, services::Registries& registros) noexcept
{
    try {
        services::Load(contratos, registros);
        // The bank-slip JSON field maps, with the library's other load-time tables; their owning
        // pointers free them when the library is unloaded.
        framework::criaMapasJson();
        InicializaModulo();
        // Cleared only after every step has succeeded, so a good load also wipes the failure of an
        // earlier one.
        falhaDeCarga().reset();
    } catch (const std::exception& e) {
        falhaDeCarga() = e.what();
        std::cerr << "The module could not initialise: " << e.what() << '\n';
    } catch (...) {
        falhaDeCarga() = "unknown error";
        std::cerr << "The module could not initialise.\n";
    }
}

int IdiomaDoParametro(const std::string& valor)
{
    int idioma = 0;
    const char* fim = valor.data() + valor.size();
    auto [ptr, ec] = std::from_chars(valor.data(), fim, idioma);
    // The whole text must be a number: "2" gives 2, while "2x", "2 ", "+2" and a value too large
    // for int all give 1. A negative number is accepted as it is.
    if (valor.empty() || ec != std::errc() || ptr != fim)
        return 1;
    return idioma;
}

std::string CarregaParametrosBDE()
{
    // The connection is found through the database's name, so DBSync has to adopt the handle
    // before it calls this.
    db::Connection& conn = db::Database::byName("Data_Base").connection();
    std::string linhas;
    {
        // The braces end this statement before the delete runs on the same connection. A row
        // "*BDE*LANGUAGE" with the value 2 adds the line "LANGUAGE=2".
        db::Statement st(conn, "select * from kelvo.kelvo_session where name like '*BDE*%' order by n_value");
        const int nome = coluna(st, "NAME");
        const int valor = coluna(st, "C_VALUE");
        for (bool linha = st.execute(); linha; linha = st.next())
            linhas += semMarcador(st.value(nome).toString()) + "=" + st.value(valor).toString() + "\r\n";
    }
    // The rows are used up by the reading: a second call returns only what was written since.
    db::Statement apaga(conn, "delete kelvo.kelvo_session where name like '*BDE*%'");
    apaga.execute();
    return linhas;
}

void DBSync(db::Connection* handle)
{
    // Nothing is read of a connection from another build: its layout may not be this one's.
    if (handle) {
        const std::string diferenca = db::AbiStamp::current().mismatch(handle->abiStamp());
        if (!diferenca.empty())
            throw std::runtime_error("O módulo não aceita a conexão que recebeu: " + diferenca
                                     + ". Use o módulo e o programa da mesma instalação.");
    }
    // Throws when loading failed, before the application object or the database is touched.
    auto& dm = dataModule();
    auto& app = ui::ModuleApplication::instance();
    app.createHandle();
    app.setExceptionHandler(&framework::TraduzExcecao);
    db::Database& database = dm.Database1;
    // Data sets are closed first, then the database, so nothing is open on the old connection when
    // the new one is adopted.
    database.closeDataSets();
    database.close();
    // The connection stays the host's: the module holds it without owning it.
    std::shared_ptr<db::Connection> conexao;
    // The empty deleter keeps the shared pointer from ever destroying the host's object; with a
    // null handle the pointer stays empty.
    if (handle)
        conexao = std::shared_ptr<db::Connection>(handle, [](db::Connection*) {});
    // Adopted twice: this first time so that the session rows can be read through the database,
    // then again after the parameters have been set with the handle detached.
    database.adoptHandle(conexao);
    const std::string parametros = CarregaParametrosBDE();
    database.detachHandle();
    database.setParamsText(parametros);
    database.adoptHandle(conexao);
    // Has to follow setParamsText, which supplies the LANGUAGE value read here.
    dm.siLangDispatcher_Main.setLanguage(IdiomaDoParametro(database.param("LANGUAGE")));
}

void LibExit()
{
    // Removed first, so that an error during the releases below no longer goes to the handler
    // DBSync installed. The forms then go before the data module, the reverse of their creation.
    ui::ModuleApplication::instance().removeExceptionHandler();
    for (auto form : {GlobalForm::PesquisaGlobal, GlobalForm::PesquisaGlobal2, GlobalForm::PesquisaGlobal5,
                      GlobalForm::Erro})
        framework::LiberaFormularioGlobal(form);
    ui::ModuleApplication::instance().freeForm(framework::DataModule_Library);
    finalizaGrade();
}

int VerificaInscricao(const char* inscricao, const char* uf, char* mensagem, int tamanho) noexcept
{
    std::string erro;
    try {
        // Null arguments are checked as empty strings. When the check gives a result, `mensagem`
        // is left untouched.
        return framework::ValidaInscricaoEstadual(inscricao ? inscricao : "", uf ? uf : "");
    } catch (const std::exception& e) {
        erro = e.what();
    } catch (...) {
        erro = "erro desconhecido";
    }
    if (mensagem && tamanho > 0) {
        // One byte is kept for the final zero: with a size of 10, a 25-byte message is cut to 9
        // bytes. A null buffer or a size of 0 skips the copy, and only -1 tells of the failure.
        const std::size_t n = std::min(erro.size(), static_cast<std::size_t>(tamanho - 1));
        std::memcpy(mensagem, erro.data(), n);
        mensagem[n] = '\0';
    }
    return -1;
}

// Compared in whole milliseconds, so that exactly 3 hours passes whatever the rounding of the
// clocks' day fractions would give.
bool RelogioConfere(base::DateTime servidor, base::DateTime local)
{
    // That is 10,800,000 ms, and both limits are included: a difference of 10,800,001 ms either
    // way is refused.
    constexpr std::int64_t tresHoras = 3LL * 3600 * 1000;
    const std::int64_t diferenca = servidor.msecs() - local.msecs();
    return diferenca <= tresHoras && diferenca >= -tresHoras;
}

void DefineRelogioLocal(std::function<base::DateTime()> r)
{
    relogio() = std::move(r);
}

base::DateTime RelogioLocal()
{
    return relogio() ? relogio()() : base::DateTime::now();
}

bool VerificaRelogio(bool modal)
{
    const base::DateTime servidor = framework::DataHoraServidor();
    const base::DateTime local = RelogioLocal();
    // A modeless form passes whatever the difference, without the warning.
    if (!modal || RelogioConfere(servidor, local))
        return true;
    ui::Dialogs::instance().warning(
        QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
    return false;
}

} // namespace frame
