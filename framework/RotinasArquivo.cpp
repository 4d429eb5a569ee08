/*
 * Offers text, date and value helpers, and an adapter through which the line writer reads a
 * dataset's current row. Texts are taken as UTF-8, so lengths for padding count characters and not
 * bytes. The trimming helpers come in two kinds: those that remove blanks only and those that go
 * through trimControls.
 */
#include "framework/RotinasArquivo.h"

#include "framework/LinhaRegistro.h"

#include "base/Text.h"

#include "db/Query.h"
#include "db/SqlError.h"
#include "textfile/TextFile.h"

namespace framework {

int ComprimentoTexto(std::string_view texto)
{
    int n = 0;
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so "São" is 4 bytes but counts 3.
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string RetiraEspacosDireita(std::string_view Texto)
{
    // Only the blank character goes; tabs and line breaks stay.
    while (!Texto.empty() && Texto.back() == ' ')
        Texto.remove_suffix(1);
    return std::string(Texto);
}

std::string RetiraEspacosEsquerda(std::string_view Texto)
{
    while (!Texto.empty() && Texto.front() == ' ')
        Texto.remove_prefix(1);
    return std::string(Texto);
}

std::string RetiraEspacos(std::string_view Texto)
{
    return RetiraEspacosEsquerda(RetiraEspacosDireita(Texto));
}

std::string RepeteCaractere(std::string_view Caractere, int Quantidade)
{
    std::string out;
    // Zero or a negative count gives an empty text, which PreencheEspacos relies on when the text
    // is longer than Tamanho; such a text is not cut.
    for (int i = 0; i < Quantidade; ++i)
        out += Caractere;
    return out;
}

std::string GeraEspacos(int Quantidade)
{
    return Quantidade > 0 ? std::string(static_cast<size_t>(Quantidade), ' ') : std::string();
}

std::string PreencheEspacos(std::string_view Texto, int Tamanho)
{
    return RetiraEspacos(Texto) + RepeteCaractere(" ", Tamanho - ComprimentoTexto(Texto));
}

TDataHoraDecomposta DecompoeDataHora(const base::DateTime& Data)
{
    TDataHoraDecomposta d;
    d.Ano = static_cast<std::uint16_t>(Data.year());
    d.Mes = static_cast<std::uint16_t>(Data.month());
    d.Dia = static_cast<std::uint16_t>(Data.day());
    d.Hora = static_cast<std::uint16_t>(Data.hour());
    d.Minuto = static_cast<std::uint16_t>(Data.minute());
    d.Segundo = static_cast<std::uint16_t>(Data.second());
    d.Milissegundo = static_cast<std::uint16_t>(Data.msec());
    return d;
}

base::DateTime PrimeiroDiaMes(const base::DateTime& Data)
{
    return base::DateTime::fromParts(Data.year(), Data.month(), 1);
}

base::DateTime UltimoDiaMes(const base::DateTime& Data)
{
    // One month on (31 January gives the end of February), day 1 of that month, one day back.
    base::DateTime next = Data.addMonths(1);
    // The year is taken from next as well, so December works: 15 December 2023 gives 1 January
    // 2024, then 31 December 2023.
    return base::DateTime::fromParts(next.year(), next.month(), 1).addDays(-1);
}

db::Value NvlVariant(const db::Value& Valor, const db::Value& Padrao)
{
    return Valor.isNull() ? Padrao : Valor;
}

db::Value IifVariant(const db::Value& Condicao, const db::Value& SeVerdadeiro, const db::Value& SeFalso)
{
    // A null condition is an error, not a false one.
    if (Condicao.isNull())
        throw db::SqlError("Could not convert variant of type (Null) into type (Boolean)");
    return Condicao.toBool() ? SeVerdadeiro : SeFalso;
}

std::string SubstituiTexto(std::string_view Texto, std::string_view Procurado, std::string_view Novo)
{
    // An empty search text would be found at every position without moving pos on, and the loop
    // would not end.
    if (Procurado.empty())
        return std::string(Texto);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t at = Texto.find(Procurado, pos);
        if (at == std::string_view::npos)
            break;
        out.append(Texto.substr(pos, at - pos));
        out.append(Novo);
        // Goes on behind the match, so inserted text is not searched again: replacing "aa" by "a"
        // in "aaa" gives "aa".
        pos = at + Procurado.size();
    }
    out.append(Texto.substr(pos));
    return out;
}

std::string_view AparaControle(std::string_view texto)
{
    return base::text::trimControls(texto);
}

std::string TrimControle(std::string_view texto)
{
    return std::string(AparaControle(texto));
}

namespace {

// The dataset's current row as the line writer reads it.
class LinhaDataset final : public LinhaRegistro {
public:
    // Keeps a reference, so the query must outlive the adapter.
    explicit LinhaDataset(const db::Query& query) : query_(query) {}

    int colunas() const override { return query_.fieldCount(); }
    std::string_view texto(int coluna, std::string& espaco) const override
    {
        // The returned view points into the caller's buffer and holds only until that buffer is
        // changed.
        espaco = query_.field(coluna).value().toString();
        return espaco;
    }
    [[noreturn]] void semColuna(int coluna) const override
    {
        // Called for the dataset's own error on a bad column; the throw below covers the case
        // where it returns, as this method must not.
        query_.field(coluna);
        throw db::SqlError("no field number " + std::to_string(coluna));
    }

private:
    const db::Query& query_;
};

} // namespace

void GravaLinhaArquivo(const db::Query& Query, int QtdeCampos, std::string_view Separador,
                       textfile::TextFile& Arquivo, int Tipo)
{
    // Writes the record the dataset stands on and does not step to the next, which is left to the
    // caller. The temporary adapter lives until the call returns.
    GravaLinhaArquivo(LinhaDataset(Query), QtdeCampos, Separador, Arquivo, Tipo);
}

std::string JuntaLinhas(std::string_view Texto)
{
    std::string out;
    size_t pos = 0;
    while (pos <= Texto.size()) {
        size_t end = Texto.find_first_of("\r\n", pos);
        std::string_view line = Texto.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Each line is trimmed and followed by a blank: "a\r\nb\n" builds "a b " before the last
        // trim. An empty line between two others adds a blank of its own.
        out += TrimControle(line);
        out += ' ';
        if (end == std::string_view::npos)
            break;
        // A carriage return with a line feed counts as one break and skips 2 characters; either
        // one alone skips 1.
        pos = end + ((Texto[end] == '\r' && end + 1 < Texto.size() && Texto[end + 1] == '\n') ? 2 : 1);
        // A break at the very end does not start another, empty line.
        if (pos == Texto.size())
            break;
    }
    return TrimControle(out);
}

} // namespace framework
