/*
 * A query row becomes a line of the file in two steps: columns are paired with layout fields by
 * name and copied into a record as typed values, then the layout encodes that record. A refusal by
 * the layout is raised again with the row's reference.
 */
#include "declarations/common/Registro.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Value.h"

#include "base/Money.h"
#include "base/Text.h"

#include <stdexcept>

namespace declaracoes {

textfile::FieldValue valorCampo(const db::Value& valor)
{
    // Strings and blobs leave the switch and go as text; booleans go as integers, 0 or 1.
    switch (valor.kind()) {
    case db::Kind::Null:
        return {};
    case db::Kind::Bool:
    case db::Kind::Int32:
    case db::Kind::Int64:
        return valor.toInt64();
    case db::Kind::Float:
    case db::Kind::Currency:
        return valor.toDouble();
    case db::Kind::DateTime:
        return valor.toDateTime();
    case db::Kind::String:
    case db::Kind::Blob:
        break;
    }
    return valor.toString();
}

db::Value coluna(const db::Statement& consulta, std::string_view nome)
{
    for (int i = 0; i < consulta.columnCount(); ++i)
        if (base::text::equalsIgnoreCase(consulta.columnName(i), nome))
            return consulta.value(i);
    throw std::logic_error("the query has no column " + std::string(nome));
}

base::Money dinheiro(const db::Value& valor)
{
    return valor.isNull() ? base::Money() : base::Money::fromDouble(valor.toDouble());
}

ColunasRegistro::ColunasRegistro(const textfile::RecordLayout& layout, const db::Statement& consulta)
{
    // Names are compared in upper case, and a column without a field of its name is left out.
    // Positions are stored, so `preenche` needs a statement with the same column order.
    for (int i = 0; i < consulta.columnCount(); ++i) {
        const std::string nome = db::upper(consulta.columnName(i));
        for (const textfile::Field& f : layout.fields()) {
            if (db::upper(f.name()) == nome) {
                colunas_.emplace_back(i, f.name());
                break;
            }
        }
    }
}

void ColunasRegistro::preenche(textfile::Record& registro, const db::Statement& consulta) const
{
    for (const auto& [coluna, campo] : colunas_)
        registro.set(campo, valorCampo(consulta.value(coluna)));
}

std::string linha(const textfile::Record& registro, std::string_view referencia)
{
    try {
        return registro.layout().encode(registro);
    } catch (const textfile::RecordError& e) {
        // Only RecordError is translated; any other exception passes unchanged.
        throw RecusaDeclaracao(std::string(e.what()) + " (" + std::string(referencia) + ")");
    }
}

} // namespace declaracoes
