/*
 * Answers small questions to the database and writes small rows to it, each routine with a
 * statement of its own on the connection that conexao() looks up. Where a caller's name becomes
 * part of the SQL text, it passes the Valida checks first, which throw through recusa().
 * BuscaValor() and BuscaConfiguracao() answer a missing row with Null, whereas GeraSequencial()
 * treats it as an error. For the key list, LimpaClausulaIN() has to run before a key is filled
 * afresh, since InsereClausulaIN() only adds rows.
 */
#include "framework/RotinasBanco.h"

#include "base/Text.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include "ui/EditSwitch.h"

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace framework {

bool LogAuditoriaAtivo = false;
std::string CaminhoDllInscricao;
std::string FormAtual;
bool FormularioCriado = false;

namespace {

// Looked up by name at each call instead of being kept, so a routine uses the connection that the
// component holds at that moment.
db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

// Compares plain ASCII ranges, so the bytes of an accented UTF-8 letter are refused whatever the
// locale.
bool letra(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool caractereDeNome(char c)
{
    return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}


// A name as the server's identifiers are written: parts of letters, digits, _, $ and #, each
// beginning with a letter, joined by dots.
bool nomeValido(std::string_view nome)
{
    if (nome.empty())
        return false;
    // True while the next character must open a part. "KELVO.LOG_KELVO" passes; ".A" and "A..B"
    // stop at a dot that finds it true, and "1A" stops at the digit.
    bool inicioDeParte = true;
    for (char c : nome) {
        if (c == '.') {
            if (inicioDeParte)
                return false;
            inicioDeParte = true;
            continue;
        }
        if (inicioDeParte ? !letra(c) : !caractereDeNome(c))
            return false;
        inicioDeParte = false;
    }
    // A trailing dot leaves the flag set, so "KELVO." is refused here.
    return !inicioDeParte;
}

// A quoted literal of letters, digits, blanks, '_' and '-' (the key prefixes of the callers).
bool literalValido(std::string_view s)
{
    // The length comes first: a lone quote would otherwise count as both the opening and the
    // closing one. The empty literal '' has length 2 and passes.
    if (s.size() < 2 || s.front() != '\'' || s.back() != '\'')
        return false;
    for (char c : s.substr(1, s.size() - 2))
        if (!caractereDeNome(c) && c != ' ' && c != '-')
            return false;
    return true;
}

[[noreturn]] void recusa(std::string_view argumento, std::string_view texto)
{
    throw std::invalid_argument("Texto inválido em " + std::string(argumento) + ": '" + std::string(texto)
                                + "'. Só nomes de tabela, coluna ou sequence (letras, dígitos, _, $, # e pontos) "
                                  "podem compor o comando.");
}

// Oracle compares the looked-up value as its text. The stand-in database converts no formatted
// text, so numbers with decimals and dates are bound as values (the same comparison as the
// session's formats gave); whole numbers and texts go as their text, which also matches text
// columns and key expressions.
db::Value valorDeBusca(const db::Value& v)
{
    switch (v.kind()) {
    case db::Kind::Float:
    case db::Kind::Currency:
    case db::Kind::DateTime:
    // A null is bound as null, and since SQL equality with null is never true, BuscaValor() then
    // finds no row.
    case db::Kind::Null:
        return v;
    default:
        return db::Value(v.toString());
    }
}

} // namespace

void ValidaNomeSql(std::string_view Nome, std::string_view Argumento)
{
    // The check looks at the trimmed name but hands nothing trimmed back: a caller that puts text
    // directly after the name, as GeraSequencial() does, has to trim it itself.
    if (!nomeValido(base::text::trimControls(Nome)))
        recusa(Argumento, Nome);
}

// Splits the key at each "||" and requires every term to be a name or a quoted literal. For
// "'P'||codigo_produto" the first pass checks 'P', the second codigo_produto, and the missing
// separator then ends the loop. A trailing "||" leaves an empty last term, which is refused.
void ValidaExpressaoChave(std::string_view Chave)
{
    std::string_view resto = base::text::trimControls(Chave);
    if (resto.empty())
        recusa("Chave", Chave);
    while (true) {
        // An accepted literal cannot hold '|', so the split never cuts one in two. With no
        // separator juncao is npos and substr takes the whole rest.
        auto juncao = resto.find("||");
        std::string_view termo = base::text::trimControls(resto.substr(0, juncao));
        if (!nomeValido(termo) && !literalValido(termo))
            recusa("Chave", Chave);
        if (juncao == std::string_view::npos)
            return;
        resto = resto.substr(juncao + 2);
    }
}

// The condition is fixed text of the calling code ("CANCELADO = 0"); it must stay one condition.
void ValidaCondicao(std::string_view Condicao)
{
    const std::string_view proibidos[] = {";", "--", "/*", "*/"};
    for (auto p : proibidos)
        if (Condicao.find(p) != std::string_view::npos)
            recusa("Condicao", Condicao);
    // An odd count means that the scan is inside a literal, where parentheses are not counted. A
    // doubled quote adds two and so keeps the state.
    int aspas = 0;
    // The depth may not fall below zero, even if it ends at zero: "A = 0) OR (B = 1" balances, but
    // its first ')' would close the parenthesis that BuscaValor() puts around the condition.
    int parenteses = 0;
    for (char c : Condicao) {
        if (c == '\'')
            ++aspas;
        else if (aspas % 2 == 0 && c == '(')
            ++parenteses;
        else if (aspas % 2 == 0 && c == ')' && --parenteses < 0)
            recusa("Condicao", Condicao);
    }
    if (aspas % 2 != 0 || parenteses != 0)
        recusa("Condicao", Condicao);
}

void GravaLogAuditoria(std::string& Observacao, const std::string& Acao, const std::string& Form)
{
    // The setting works inverted: 0 lets the audit go on. Null, a text or another number ends the
    // call without a row.
    const db::Value ativa = BuscaConfiguracao("ativa_log_auditoria");
    if (!ativa.isNumber() || ativa.toDouble() != 0.0)
        return;
    if (UsuarioBanco() == "KELVO")
        return;
    if (!LogAuditoriaAtivo)
        return;
    static const char* const bloco = "begin\n"
                                     " begin\n"
                                     "  insert into KELVO.LOG_KELVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                     "    values (USER, sysdate, :form, :action, :log ); \n"
                                     "  commit;\n"
                                     " EXCEPTION WHEN others THEN\n"
                                     "   null;\n"
                                     " end;\n"
                                     "end;";
    db::runBlock(conexao(), bloco,
                 {{"form", db::Value(Form)}, {"action", db::Value(Acao)}, {"log", db::Value(Observacao)}});
}

std::string BuscaNomeEmpresa(double Codigo)
{
    if (Codigo <= 0)
        return "<Todas>";
    db::Statement st(conexao(), "select RAZAO_SOCIAL NOME from KELVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    st.bind("empresa", db::Value(Codigo));
    if (!st.execute())
        return {};
    return base::text::upper(st.value(0).toString());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        db::Statement st(conexao(), "SELECT LOGOTIPO FROM KELVO_FIS.EMPRESA\n"
                                    " WHERE CODIGO_EMPRESA = KELVO.PKG_KELVO.GET_EMPRESA");
        if (!st.execute() || st.isNull(0))
            return nullptr;
        const std::string bytes = st.value(0, db::ColumnType::Blob).toString();
        auto imagem = std::make_unique<QImage>();
        if (!imagem->loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))))
            return nullptr;
        return imagem;
    } catch (...) {
        // Every exception ends here, so a database error looks to the caller like a company
        // without a logo.
        return nullptr;
    }
}

std::string UsuarioBanco()
{
    db::Statement st(conexao(), "select user \"USER\" from dual");
    st.execute();
    return st.value(0).toString();
}

db::Value BuscaValor(std::string_view Tabela, std::string_view Campo, std::string_view Chave,
                     std::string_view Condicao, const db::Value& Valor)
{
    ValidaNomeSql(Tabela, "Tabela");
    ValidaNomeSql(Campo, "Campo");
    ValidaExpressaoChave(Chave);
    std::string sql = "SELECT " + std::string(Campo) + " FROM " + std::string(Tabela) + " WHERE " + std::string(Chave)
                      + " = :1";
    if (!Condicao.empty()) {
        ValidaCondicao(Condicao);
        // The parentheses keep an OR inside the condition from widening the key match: without
        // them "A = 1 OR B = 1" would also return rows of other keys.
        sql += "\nAND (" + std::string(Condicao) + ")";
    }
    db::Statement st(conexao(), sql);
    st.bind("1", valorDeBusca(Valor));
    if (!st.execute())
        return {};
    return st.value(0);
}

db::Value BuscaConfiguracao(std::string_view Campo)
{
    ValidaNomeSql(Campo, "Campo");
    db::Statement st(conexao(), "SELECT " + std::string(Campo) + " FROM KELVO.CONFIG_KELVO");
    if (!st.execute())
        return {};
    return st.value(0);
}

db::Value EmpresaAtual()
{
    db::Statement st(conexao(), "select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual");
    st.execute();
    return db::Value(st.value(0).toInt());
}

double GeraSequencial(std::string_view NomeSequence)
{
    const std::string nome(base::text::trimControls(NomeSequence));
    // Checked outside the try, so a badly shaped name keeps its own message; inside, it would be
    // reported as a sequence that does not exist.
    ValidaNomeSql(nome, "NomeSequence");
    try {
        db::Statement st(conexao(), "SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        if (!st.execute())
            throw db::SqlError("no row");
        return st.value(0).toDouble();
    } catch (...) {
        throw std::runtime_error("Sequence " + nome + " não existe!");
    }
}

void HabilitaComponentes(QWidget* Container, bool Habilitar)
{
    if (Container)
        ui::setContainerEditable(Container, Habilitar);
}

base::DateTime DataHoraServidor()
{
    db::Statement st(conexao(), "SELECT SYSDATE \"Data\" FROM DUAL");
    st.execute();
    return st.value(0, db::ColumnType::DateTime).toDateTime();
}

const char* const SqlLimpaClausulaIN = "DELETE KELVO.CLAUSULA_IN WHERE CHAVE = :Chave";

// The statements share their parameter names, so code that prepares one can bind :CHAVE and :DADOS
// the same way for each kind; only the target column differs.
const char* SqlInsereClausulaIN(db::Kind Tipo)
{
    switch (Tipo) {
    case db::Kind::Int32:
    case db::Kind::Int64:
    case db::Kind::Float:
    case db::Kind::Currency:
        return "INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
    case db::Kind::DateTime:
        return "INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )";
    case db::Kind::String:
        return "INSERT INTO KELVO.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )";
    default:
        return nullptr;
    }
}

void LimpaClausulaIN(int Chave)
{
    db::Statement st(conexao(), SqlLimpaClausulaIN);
    st.bind("Chave", db::Value(Chave));
    st.execute();
}

// The value goes into its column as the value itself: the stand-in database converts no text,
// and a typed value gives what the text form converted with the session's formats gave.
void InsereClausulaIN(int Chave, const db::Value& Valor)
{
    // The kind is refused before a statement is built, since a null pointer gives no SQL to
    // prepare.
    const char* sql = SqlInsereClausulaIN(Valor.kind());
    if (!sql)
        throw std::invalid_argument("Tipo de dado inválido!");
    db::Statement st(conexao(), sql);
    st.bind("CHAVE", db::Value(Chave));
    st.bind("DADOS", Valor.kind() == db::Kind::Currency ? db::Value(Valor.toDouble()) : Valor);
    st.execute();
}

} // namespace framework
