/*
 * Builds the whole GIA document in memory and only then hands it to the text file. escreveGiaMt
 * turns the form's options into query parameters, reads the queries into rows keyed by upper-case
 * column name, and passes these rows with the block tables to a Documento. Documento walks a table
 * element by element, looks up the column in the row, checks and formats the value by its Forma
 * and appends one line to its list. A value that does not fit throws RecusaDeclaracao. Reading and
 * checking come wholly before writing, so a throw leaves the file without a line.
 */
#include "declarations/gia/mt/EscritaGiaMt.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/mt/Blocos.h"

#include "base/Money.h"
#include "base/Text.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace declaracoes::gia::mt {

namespace {

using Valores = std::map<std::string, db::Value>;

// The current row of a statement by its columns' names in upper case.
Valores linhaAtual(const db::Statement& q)
{
    Valores v;
    // If two columns share a name, the later one wins, since the map is keyed by name alone.
    for (int c = 0; c < q.columnCount(); ++c)
        v[base::text::upper(q.columnName(c))] = q.value(c);
    return v;
}

std::vector<Valores> todas(const Consultas& consultas, const char* nome,
                           const std::vector<std::pair<std::string, db::Value>>& parametros = {})
{
    db::Statement q = consultas.prepara(nome, parametros);
    std::vector<Valores> out;
    // execute() already stands on the first row when it returns true, so the loop takes that row
    // before it calls next(). A query without rows gives an empty list.
    for (bool ok = q.execute(); ok; ok = q.next())
        out.push_back(linhaAtual(q));
    q.reset();
    return out;
}

bool soDigitos(const std::string& s)
{
    // An empty string does not count as digits, so a blank text in an Inteiro or Digitos column is
    // refused, while a null there gives an empty element.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string doisDigitos(int n)
{
    // 7 gives "07"; 12 stays "12".
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Writes the blocks into lines, refusing a value as "GIA-MT, registro <bloco>, campo <tag>:
// <motivo> (<referência>)".
class Documento {
public:
    void escreve(const std::vector<Elemento>& bloco, const Valores& valores, const std::string& nome,
                 const std::string& referencia)
    {
        for (const Elemento& el : bloco)
            linha(el, valores, nome, referencia);
    }
    void linha(const Elemento& el, const Valores& valores, const std::string& bloco, const std::string& referencia)
    {
        // The depth becomes that many leading blanks: depth 2 and tag "INICIAL" give "<INICIAL>"
        // after two blanks.
        std::string l(static_cast<std::size_t>(el.profundidade), ' ');
        if (el.forma == Forma::Abre)
            l += std::string("<") + el.tag + ">";
        else if (el.forma == Forma::Fecha)
            l += std::string("</") + el.tag + ">";
        else
            l += std::string("<") + el.tag + ">" + valor(el, valores, bloco, referencia) + "</" + el.tag + ">";
        linhas.push_back(std::move(l));
    }
    void tag(int profundidade, const char* nome, bool abre)
    {
        // Start and end tags never reach valor, so empty values, block name and reference will do.
        linha({profundidade, abre ? Forma::Abre : Forma::Fecha, nome}, {}, {}, {});
    }

    std::vector<std::string> linhas;

private:
    static std::string valor(const Elemento& el, const Valores& valores, const std::string& bloco,
                             const std::string& referencia)
    {
        const auto recusa = [&](const std::string& motivo) {
            return RecusaDeclaracao("GIA-MT, registro " + bloco + ", campo " + el.tag + ": " + motivo + " ("
                                    + referencia + ")");
        };
        if (el.forma == Forma::Fixo)
            return el.coluna;
        // A column that the row lacks is handled as a default db::Value, not as an error. The
        // stock relies on this for a class that has no row.
        const auto it = valores.find(el.coluna);
        const db::Value v = it == valores.end() ? db::Value() : it->second;
        switch (el.forma) {
        case Forma::Texto: {
            const std::string t = v.isNull() ? std::string() : v.toString();
            // The limit counts characters, not UTF-8 bytes, and is tested before escaping: "São"
            // counts 3 although it takes 4 bytes, and "&" counts 1 although five characters are
            // written for it.
            if (el.limite > 0 && QString::fromStdString(t).toUcs4().size() > el.limite)
                throw recusa("\"" + t + "\" tem mais de " + std::to_string(el.limite) + " caracteres");
            return escapaXml(t);
        }
        case Forma::Inteiro:
        case Forma::Digitos: {
            if (v.isNull())
                return {};
            std::string t;
            if (v.kind() == db::Kind::String) {
                t = std::string(base::text::trim(v.toString()));
                if (!soDigitos(t))
                    throw recusa("\"" + t + "\" não é um número inteiro");
            } else {
                // The round trip through a 64-bit integer exposes a fraction: 12.5 becomes 12,
                // differs and is refused, while 12.0 passes and is written "12".
                const double d = v.toDouble();
                if (d < 0 || d != static_cast<double>(static_cast<std::int64_t>(d)))
                    throw recusa(v.toString() + " não é um número inteiro sem sinal");
                t = std::to_string(static_cast<std::int64_t>(d));
            }
            // Zeros on the left go before the limit is tested, so "000123" fits a limit of 3. A
            // text of zeros alone keeps a single "0".
            const std::size_t zeros = t.find_first_not_of('0');
            t = zeros == std::string::npos ? "0" : t.substr(zeros);
            if (el.limite > 0 && t.size() > static_cast<std::size_t>(el.limite))
                throw recusa(t + " tem mais de " + std::to_string(el.limite) + " dígitos");
            // Digitos pads back to the full width: "7" with limit 4 gives "0007". It needs a limit
            // of at least 1, because the test above is skipped at 0 and this subtraction is
            // unsigned.
            if (el.forma == Forma::Digitos)
                t.insert(0, static_cast<std::size_t>(el.limite) - t.size(), '0');
            return t;
        }
        case Forma::Data:
            return v.isNull() ? std::string() : v.toDateTime().toBrDate();
        case Forma::Mes:
            return doisDigitos(v.toDateTime().month());
        case Forma::Valor: {
            // Null and blank text both count as zero and come out as "0.00". Other text must parse
            // with "." as the decimal separator; when it does not, m stays empty and the value is
            // refused below.
            std::optional<base::Money> m;
            if (v.isNull())
                m = base::Money();
            else if (v.kind() == db::Kind::String)
                m = base::text::trim(v.toString()).empty() ? std::optional(base::Money())
                                                           : base::Money::parse(v.toString(), '.');
            else
                m = base::Money::fromDouble(v.toDouble());
            if (!m)
                throw recusa("\"" + v.toString() + "\" não é um valor (escreve-se 1234.56)");
            const std::string t = m->format(2, '.');
            // Takes off the "." with its two decimals, and the minus sign if there is one:
            // "-1234.56" has 8 characters, less 3, less 1, which leaves 4 integer digits.
            const std::size_t inteiros = t.size() - 3 - (m->sign() < 0 ? 1 : 0);
            if (el.limite > 0 && inteiros > static_cast<std::size_t>(el.limite))
                throw recusa(t + " tem mais de " + std::to_string(el.limite) + " dígitos inteiros");
            return t;
        }
        // Abre and Fecha are handled in linha and Fixo has returned above; they stand here so that
        // the switch covers every Forma.
        case Forma::Abre:
        case Forma::Fecha:
        case Forma::Fixo:
            break;
        }
        return {};
    }
};

} // namespace

std::string escapaXml(const std::string& texto)
{
    std::string out;
    // Goes by whole code points, so a character of several UTF-8 bytes is judged once. The
    // `continue` of an escaped character skips the test after the switch.
    for (const char32_t c : QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).toUcs4()) {
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'"': out += "&quot;"; continue;
        case U'\'': out += "&apos;"; continue;
        default: break;
        }
        // "€" (U+20AC) becomes "&#8364;" and a tab "&#9;". A character such as "ã" is copied as it
        // is, still in UTF-8: the returned string is not yet in ISO-8859-1.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFF)
            out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        else
            out += QString::fromUcs4(&c, 1).toStdString();
    }
    return out;
}

void escreveGiaMt(const Consultas& consultas, const std::map<std::string, std::string>& opcoes,
                  textfile::TextFile& arquivo)
{
    const Entradas& e = consultas.entradas();
    const std::string empresa = "empresa " + std::to_string(e.empresa);
    const auto recusaGeral = [&](const std::string& motivo) {
        return RecusaDeclaracao("GIA-MT, registro GERAL: " + motivo + " (" + empresa + ")");
    };

    // The form's values are Q_GERAL's parameters by their names.
    std::vector<std::pair<std::string, db::Value>> parametros;
    // All options go as text, the numbers too, without blanks at either end.
    for (const auto& [nome, valor] : opcoes)
        parametros.emplace_back(nome, db::Value(std::string(base::text::trim(valor))));

    // GERAL: the company's row, its city, its head company and that one's exercise configuration.
    std::vector<Valores> geral = todas(consultas, "Q_GERAL", parametros);
    if (geral.empty())
        throw recusaGeral("a empresa não foi encontrada");
    // Only the first row counts. The checks go from the city to the head company to its
    // configuration, so the message names the first link that is missing.
    Valores& g = geral.front();
    if (g["ID_CIDADE"].isNull())
        throw recusaGeral("nenhuma cidade tem o CEP " + g["CEP"].toString() + " da empresa");
    if (g["MATRIZ"].isNull())
        throw recusaGeral("a empresa é só coligada em KELVO_FIS.FILIAL e não tem matriz");
    if (g["ID_CONFIGURACAO_EXERCICIO"].isNull())
        throw recusaGeral("a matriz " + g["MATRIZ"].toString() + " não tem configuração do exercício de "
                          + std::to_string(e.inicio.year()));
    // The period's dates are put into the row under column names, so the block's table can take
    // them like any other column. This must come before the row is given to escreve.
    g["PERINI"] = db::Value(e.inicio);
    g["PERFIN"] = db::Value(e.fim);
    const db::Value& movimentacao = g["MOVIMENTACAOEXERCICIO"];
    // Only the exact text "S" turns the annexes on; with null or another text neither their
    // queries nor their tags are used.
    const bool anexos = !movimentacao.isNull() && movimentacao.toString() == "S";

    // ESTOQUE: one row per stock class; a class without documents is zero.
    Valores inicial;
    Valores final;
    for (const Valores& classe : todas(consultas, "Q_ESTOQUE")) {
        // The class code becomes the key's prefix: "PR" and TRIBUTADA fill "PR_TRIBUTADA" in both
        // maps. Blanks left around the code would make a key that the block's table does not ask
        // for. at() throws if the query lacks one of these columns.
        const std::string tipo(base::text::trim(classe.at("TIPO").toString()));
        for (const char* coluna : {"TRIBUTADA", "ISENTA", "OUTRAS"}) {
            inicial[tipo + "_" + coluna] = classe.at(std::string("INICIAL_") + coluna);
            final[tipo + "_" + coluna] = classe.at(std::string("FINAL_") + coluna);
        }
    }
    const std::vector<Valores> apuracao = todas(consultas, "Q_APURACAO");
    const std::vector<Valores> recolhimento = todas(consultas, "Q_RECOLHIMENTO");
    const std::vector<Valores> entradasSaidas = todas(consultas, "Q_ENTRADASSAIDAS");
    std::vector<Valores> anexoI, entradas, saidas, anexoVI;
    if (anexos) {
        anexoI = todas(consultas, "Q_AnexoI");
        entradas = todas(consultas, "Q_ANEXOIII_ENTRADA");
        saidas = todas(consultas, "Q_ANEXOIII_SAIDA");
        anexoVI = todas(consultas, "Q_ANEXOVI");
    }

    // Every line is made before the first is written: a refused value leaves the file empty.
    Documento d;
    // blocoGeral opens the GIA element itself; its end tag is the last line added below.
    d.linhas = {kDeclaracao, kDoctype};
    d.escreve(blocoGeral(), g, "GERAL", empresa);
    d.tag(1, "ESTOQUE", true);
    d.tag(2, "INICIAL", true);
    d.escreve(valoresEstoque(), inicial, "ESTOQUE", empresa + ", estoque inicial");
    d.tag(2, "INICIAL", false);
    d.tag(2, "FINAL", true);
    d.escreve(valoresEstoque(), final, "ESTOQUE", empresa + ", estoque final");
    d.tag(2, "FINAL", false);
    d.tag(1, "ESTOQUE", false);
    for (const Valores& a : apuracao)
        d.escreve(blocoApuracao(), a, "APURACAO", empresa + ", apuração do período");
    // Written once at most, from the first row; without rows the block is left out.
    if (!recolhimento.empty())
        d.escreve(blocoRecolhimento(), recolhimento.front(), "RECOLHIMENTO", empresa);
    for (const Valores& c : entradasSaidas)
        d.escreve(blocoEntradasSaidas(), c, "ENTRADASSAIDAS", "CFOP " + c.at("CODGCFOP").toString());
    // The tags of ANEXO and ANEXOIII are written even when their queries gave no rows, whereas the
    // ANEXOVI rows get no enclosing tag here.
    if (anexos) {
        d.tag(1, "ANEXO", true);
        for (const Valores& a : anexoI)
            d.escreve(blocoAnexoI(), a, "ANEXOI", "município " + a.at("CODGMUNICIPIO").toString());
        d.tag(1, "ANEXO", false);
        d.tag(1, "ANEXOIII", true);
        for (const Valores& a : entradas)
            d.escreve(blocoEntradas(), a, "ENTRADAS", "UF " + a.at("CODGUFEXTENDIDA").toString());
        for (const Valores& a : saidas)
            d.escreve(blocoSaidas(), a, "SAIDAS", "UF " + a.at("CODGUFEXTENDIDA").toString());
        d.tag(1, "ANEXOIII", false);
        for (const Valores& a : anexoVI)
            d.escreve(blocoAnexoVI(), a, "ANEXOVI", "subitem " + a.at("CODGESPECFOUTROSCREDITOS").toString());
    }
    d.tag(0, "GIA", false);
    for (const std::string& l : d.linhas)
        arquivo.writeLine(l);
}

} // namespace declaracoes::gia::mt
