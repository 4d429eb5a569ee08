#pragma once
// The database routines that every form of the module uses: the audit log, one-value lookups
// (a setting, a value by key, the current company, the company's name and logo, the database
// user, the server clock), the next value of a sequence, the key-list table KELVO.CLAUSULA_IN,
// whether a dataset's record was changed, and switching a container's controls between editable
// and read-only. Each routine runs its own statement on the database "Data_Base" and keeps
// nothing between calls but the module-wide values below.
//
// Table, column, key and sequence names are fixed texts of the calling code; the routines accept
// only name-shaped texts there and refuse anything else before any SQL runs. Looked-up values
// always reach the database as bound parameters.

#include "base/DateTime.h"
#include "db/Value.h"

#include <memory>
#include <string>
#include <string_view>

class QImage;
class QWidget;

namespace db {
class Query;
}

namespace framework {

// Switched on by the list base form and by the EFD inventory load before they audit; nothing
// switches it off.
extern bool LogAuditoriaAtivo;
// Folder put in front of the state-registration library's file name (empty: the system's search).
extern std::string CaminhoDllInscricao;
// The base form last shown, and whether a single-record form was created (kept for the forms).
extern std::string FormAtual;
extern bool FormularioCriado;

// Writes one row into KELVO.LOG_KELVO (database user, server time, form, action, observation)
// when the setting ativa_log_auditoria is 0, the database user is not KELVO and
// LogAuditoriaAtivo is on; the insert commits and swallows its own errors.
void GravaLogAuditoria(std::string& Observacao, const std::string& Acao, const std::string& Form);

// The company's name with a-z in capitals; "<Todas>" for a code of 0 or less; empty when unknown.
std::string BuscaNomeEmpresa(double Codigo);
// The current company's logo, or nullptr (no row, no logo, anything failing). The caller owns it.
std::unique_ptr<QImage> LogotipoEmpresa();
std::string UsuarioBanco();

// The column `Campo` of the first row of `Tabela` whose key `Chave` (a column or a key expression
// such as "'P'||codigo_produto") equals `Valor`, restricted by `Condicao` when not empty; Null
// when no row matches.
db::Value BuscaValor(std::string_view Tabela, std::string_view Campo, std::string_view Chave,
                     std::string_view Condicao, const db::Value& Valor);
// The column `Campo` of the settings row of KELVO.CONFIG_KELVO; Null when the table is empty.
db::Value BuscaConfiguracao(std::string_view Campo);
// The session's company (KELVO.PKG_KELVO.Get_Empresa) as an integer.
db::Value EmpresaAtual();
// The next value of the sequence (blanks around the name removed); any failure raises
// "Sequence <name> não existe!".
double GeraSequencial(std::string_view NomeSequence);

// Every control inside `Container`, the innermost first: edit boxes read-only when not
// `Habilitar`, other input controls disabled; containers stay enabled.
void HabilitaComponentes(QWidget* Container, bool Habilitar);

base::DateTime DataHoraServidor();

// Whether the current record of the dataset shows a change: a modified blob, in edit state a
// field whose new text differs from its old text, in insert state a field that is not null.
bool DataSetAlterado(const db::Query* Query);

void LimpaClausulaIN(int Chave);
// The statements of the two routines, for code that prepares them once and binds them per row (the
// EFD writers): :Chave; :CHAVE and :DADOS. nullptr for a kind the key list refuses.
extern const char* const SqlLimpaClausulaIN;
const char* SqlInsereClausulaIN(db::Kind Tipo);
// One row of the key list: integers (of 32 and of 64 bits: the engine reads identifiers beyond 32
// bits as 64-bit integers) and floating-point numbers into NUMERO, dates into DATA, texts into
// CARACTER; any other kind raises "Tipo de dado inválido!".
void InsereClausulaIN(int Chave, const db::Value& Valor);

// The checks of the names spliced into SQL text. They raise an error naming the argument and the
// text when it is not name-shaped.
void ValidaNomeSql(std::string_view Nome, std::string_view Argumento);
void ValidaExpressaoChave(std::string_view Chave);
void ValidaCondicao(std::string_view Condicao);

} // namespace framework
