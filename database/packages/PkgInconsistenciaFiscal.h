#pragma once
// KELVO_FIS.PKG_INCONSISTENCIA_FISCAL.PPL_INCONSISTENCIA_FISCAL(empresa, data_inicial, data_final
// [, consolidar_empresa_cnpj = 1]): the documents of the period that keep an assessment from being
// declared, one row each, read from the note headers (a note still being keyed may have no item):
//
//   - notes being keyed ('D', "Nota em digitação") or in processing ('P', "Nota em processamento")
//     issued normally;
//   - notes issued in contingency (emission types 2 to 5 and 9) and not yet authorised ('D' or
//     'P'): "Nota emitida em contingência não autorizada".
//
// Exits count by their issue date, entries by their entry date. With consolidation the companies
// are the company's group (same trimmed CNPJ and state registration). Every row has APURACAO
// 'ICMS/IPI'.

namespace db {
class Connection;
}

namespace database {

void registerPkgInconsistenciaFiscal(db::Connection& conn);

} // namespace database
