/*
 * Holds the file's layout as a table and turns the values of a query row into the text of its
 * fields. registrosPgvat builds the table once and registroPgvat finds a register in it. The line
 * writer asks LinhaPgvat for a column by its position: plain text fields come straight from the
 * row, while the others pass through textoCampo, which formats the value by the field's form or
 * refuses one that does not fit.
 */
#include "declarations/pgvat/RegistrosPgvat.h"

#include "declarations/common/Registro.h"

#include "efd/engine/Row.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/Text.h"
#include "db/Value.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace declaracoes::pgvat {

namespace {

using F = Forma;

// For a register written from a query, a field's position here is also the position of the column
// it is read from, so adding or moving a field calls for the same change in the query.
std::vector<RegistroPgvat> tabela()
{
    const CampoPgvat reg{"REG", F::Texto};
    return {
        {"0000", {reg, {"NOME_ARQUIVO", F::Texto}, {"VERSAO", F::Texto}, {"FINALIDADE", F::Texto}, {"PERIODO", F::Periodo},
                  {"RAZAO_SOCIAL", F::Texto}, {"CNPJ", F::Texto}, {"IE", F::Texto}}},
        {"0001", {reg, {"IND_MOV", F::Texto}}},
        {"0150", {reg, {"COD_PART", F::Texto}, {"NOME", F::Texto}, {"COD_PAIS", F::Texto}, {"CNPJ_CPF", F::Texto},
                  {"IE", F::Texto}, {"UF", F::Texto}, {"CEP", F::Texto}, {"LOGRADOURO", F::Texto}, {"NUMERO", F::Texto},
                  {"COMPLEMENTO", F::Texto}, {"BAIRRO", F::Texto}, {"COD_MUN", F::Texto}, {"FONE", F::Texto}}},
        {"0300", {reg, {"COD_ITEM", F::Texto}, {"NCM", F::Texto}, {"DESCRICAO", F::Texto}, {"UNIDADE", F::Texto}}},
        {"0990", {reg, {"QTD_LIN_0", F::Texto}}},
        {"5001", {reg, {"IND_MOV", F::Texto}}},
        {"5200", {reg, {"IND_OPER", F::Texto}, {"DATA_EMISSAO", F::Data}, {"CODIGO_CHAVE", F::Texto}, {"SERIE", F::Serie},
                  {"DOCUMENTO", F::Numero}, {"COD_PART", F::Texto}, {"DATA_ENTRADA", F::Data}, {"VALOR_TOTAL", F::Valor},
                  {"BASE_CALCULO_ICMS", F::Valor}, {"VALOR_ICMS", F::Valor}, {"CHAVE_ACESSO", F::Texto}}},
        {"5220", {reg, {"CFOP", F::Texto}, {"COD_ITEM", F::Texto}, {"QUANTIDADE", F::Quantidade}, {"TOTAL_ITEM", F::Valor},
                  {"BASE_CALCULO_ICMS", F::Valor}, {"ALIQUOTA_ICMS", F::Valor}}},
        {"5400", {reg, {"DATA_EMISSAO", F::Data}, {"CODIGO_CHAVE", F::Texto}, {"SERIE", F::Serie}, {"DOCUMENTO", F::Numero},
                  {"COD_PART", F::Texto}, {"DATA_SAIDA", F::Data}, {"VALOR_TOTAL", F::Valor}, {"BASE_CALCULO_ICMS", F::Valor},
                  {"VALOR_ICMS", F::Valor}, {"CHAVE_ACESSO", F::Texto}}},
        {"5440", {reg, {"CFOP", F::Texto}, {"COD_ITEM", F::Texto}, {"QUANTIDADE", F::Quantidade}, {"VALOR_ITEM", F::Valor},
                  {"BASE_CALCULO_ICMS", F::Valor}, {"ALIQUOTA_ICMS", F::Valor}, {"VALOR_ICMS", F::Valor}}},
        {"5800", {reg, {"VALOR", F::Valor}, {"FUNDAMENTACAO_LEGAL", F::Texto}}},
        {"5990", {reg, {"QTD_LIN_5", F::Texto}}},
        {"9001", {reg, {"IND_MOV", F::Texto}}},
        {"9900", {reg, {"REG_BLC", F::Texto}, {"QTD_REG_BLC", F::Texto}}},
        {"9990", {reg, {"QTD_LIN_9", F::Texto}}},
        {"9999", {reg, {"QTD_LIN", F::Texto}}},
    };
}

[[noreturn]] void recusa(const RegistroPgvat& r, const CampoPgvat& c, const std::string& valor, const char* motivo)
{
    throw RecusaDeclaracao(std::string("PGVAT, registro ") + r.codigo + ", campo " + c.nome + ": \"" + valor + "\" " + motivo);
}

// A date column: typed, or the ISO text an expression of the backend gives.
std::optional<base::DateTime> data(const db::Value& v)
{
    // Any other kind of value gives nullopt, and textoCampo then writes its plain text.
    if (const base::DateTime* d = v.dateTimeIf())
        return *d;
    if (v.kind() == db::Kind::String)
        return base::DateTime::parseIso(v.stringRef());
    return std::nullopt;
}

// Fills with zeros on the left up to the width: 3 at width 2 gives "03".
std::string digitos(int valor, int largura)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%0*d", largura, valor);
    return texto;
}

} // namespace

// The static is built on the first call and lives until the program ends, so references to its
// registers may be kept, as LinhaPgvat does.
const std::vector<RegistroPgvat>& registrosPgvat()
{
    static const std::vector<RegistroPgvat> registros = tabela();
    return registros;
}

const RegistroPgvat& registroPgvat(std::string_view codigo)
{
    for (const RegistroPgvat& r : registrosPgvat())
        if (codigo == r.codigo)
            return r;
    throw std::logic_error("PGVAT has no register " + std::string(codigo));
}

std::string textoCampo(const RegistroPgvat& registro, const CampoPgvat& campo, const db::Value& valor)
{
    switch (campo.forma) {
    case Forma::Texto:
        return valor.toString();
    case Forma::Data:
    case Forma::Periodo: {
        if (valor.isNull())
            return " ";
        const std::optional<base::DateTime> d = data(valor);
        if (!d)
            return valor.toString(); // the query's blank for a date the layout leaves out
        // March 2024 gives "032024" as a period; the 5th of that month gives "05032024" as a date.
        if (campo.forma == Forma::Periodo)
            return digitos(d->month(), 2) + digitos(d->year(), 4);
        return digitos(d->day(), 2) + digitos(d->month(), 2) + digitos(d->year(), 4);
    }
    case Forma::Valor:
    case Forma::Quantidade:
        if (valor.isNull())
            return campo.forma == Forma::Valor ? " " : "";
        // Text that the query gives in place of a number, such as a blank, goes out unchanged.
        if (!valor.isNumber())
            return valor.toString();
        // 12.349 is written as "12,34"; quantities are cut to two decimals as well.
        return base::Money::fromDouble(valor.toDouble()).truncated(2).format(2, ',');
    case Forma::Serie: {
        const std::string s = valor.toString();
        // This check must come before the padding: 3 - s.size() is unsigned and would wrap for a
        // longer text. A series "1" gets two blanks in front, an empty one becomes three blanks.
        if (s.size() > 3)
            recusa(registro, campo, s, "tem mais de 3 caracteres: a série do documento não cabe no campo.");
        return std::string(3 - s.size(), ' ') + s;
    }
    case Forma::Numero: {
        const std::string s = valor.toString();
        // Nine characters pass and ten are refused; a shorter number is not padded.
        if (s.size() > 9)
            recusa(registro, campo, s, "tem mais de 9 caracteres: o número do documento não cabe no campo.");
        return s;
    }
    }
    return valor.toString();
}

int LinhaPgvat::colunas() const
{
    return linha_.columnCount();
}

// The returned view can point into espaco, so the caller must keep that string unchanged while
// using it.
std::string_view LinhaPgvat::texto(int coluna, std::string& espaco) const
{
    // The bounds are tested before campos is indexed; a column outside the layout is left to the
    // row.
    if (coluna < 0 || coluna >= registro_.quantidade() || registro_.campos[static_cast<std::size_t>(coluna)].forma == Forma::Texto)
        return linha_.texto(coluna, espaco);
    espaco = textoCampo(registro_, registro_.campos[static_cast<std::size_t>(coluna)], linha_.value(coluna));
    return espaco;
}

void LinhaPgvat::semColuna(int coluna) const
{
    linha_.semColuna(coluna);
    throw std::logic_error("unreachable"); // Row::semColuna raises
}

} // namespace declaracoes::pgvat
