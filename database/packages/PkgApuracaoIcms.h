#pragma once
// The functions of KELVO_FIS.PKG_APURACAO_ICMS that the assessment list selects, and the company
// functions of schema KELVO that its company query calls:
//
//   KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOEFDFISCAL(data)  the EFD ICMS/IPI layout the period
//   KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOPGVAT(data)      requires ('018' for 2024), the PGVAT
//   KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAODIEF(data)       version, the DIEF label; NULL when no
//                                                           row of KELVO_FIS.VERSAO_LEIAUTE covers
//                                                           the day (EFD before 2009)
//   KELVO.PERMISSAO_EMPRESA(empresa)         1 when the session's user is granted the company in
//                                            KELVO.USUARIO_EMPRESA, or is the schema owner KELVO
//   KELVO.FORMATA_CNPJ(cgc)                  14 digits as 99.999.999/9999-99, 11 as 999.999.999-99
//   KELVO.FORMATA_RG_INSCRICAO(ie, tipo, uf) the state's published mask when its digit count fits
//
// The formatting functions give any other text unchanged, and NULL for NULL.

#include <optional>
#include <string>
#include <string_view>

namespace base {
class DateTime;
}

namespace db {
class Connection;
}

namespace database {

void registerPkgApuracaoIcms(db::Connection& conn);

// The version of the declaration ("EFD", "PGVAT", "DIEF") in force on the day of `data`.
std::optional<std::string> versaoLeiaute(db::Connection& conn, std::string_view declaracao, const base::DateTime& data);

std::string formataCnpj(std::string_view cgc);
// `mascara` writes a digit for each '9' and every other character as it is.
std::string aplicaMascara(std::string_view digitos, std::string_view mascara);

} // namespace database
