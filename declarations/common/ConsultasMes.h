#pragma once
// The queries of a declaration of one month, from its SQL set: the company (:codigo_empresa), the
// assessment (:id_apuracao_icms) and the month's bounds (:inicio, its first day, and :proximo, the
// first day of the next month) bound as typed values, as far as each query names them.

#include "base/DateTime.h"

namespace db {
class Connection;
class Statement;
} // namespace db

namespace declaracoes {

class ConsultasMes {
public:
    ConsultasMes(db::Connection& conexao, const char* conjunto, int empresa, int apuracao, int ano, int mes);

    db::Statement prepara(const char* nome) const;
    const base::DateTime& inicio() const { return inicio_; }
    const base::DateTime& proximo() const { return proximo_; }

private:
    db::Connection& conexao_;
    const char* conjunto_;
    int empresa_;
    int apuracao_;
    base::DateTime inicio_;
    base::DateTime proximo_;
};

} // namespace declaracoes
