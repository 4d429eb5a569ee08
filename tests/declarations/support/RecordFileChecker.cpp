/*
 * Checks a written text file line by line against a table of record fields and returns its faults
 * as texts, an empty list meaning it passes. The table is loaded once into a map by record type;
 * each checker factory joins it to one function that names a line's type and another that
 * recomputes the file's counts. A check splits the file at CR LF, tests each line of a known type
 * by fixed positions or by separator, then hands all the lines to the counts function. Separately,
 * the same table can be compared with record layouts in memory to show where the two differ.
 */
#include "declcheck/RecordFileChecker.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Reads one tab-separated row per field: record, number, column, start, width, kind. Empty lines
// and lines starting with '#' are skipped. A row whose number, start or width is absent or not
// numeric makes std::stoi throw, so a broken table stops the load instead of giving a partial
// result.
std::map<std::string, std::vector<CampoTabela>> leTabelaRegistros(const std::string& caminho)
{
    std::ifstream in(caminho);
    if (!in)
        throw std::runtime_error("no table " + caminho);
    std::map<std::string, std::vector<CampoTabela>> tabela;
    std::string linha;
    while (std::getline(in, linha)) {
        if (linha.empty() || linha[0] == '#')
            continue;
        std::istringstream s(linha);
        CampoTabela c;
        std::string numero, inicio, largura;
        std::getline(s, c.registro, '\t');
        std::getline(s, numero, '\t');
        std::getline(s, c.coluna, '\t');
        std::getline(s, inicio, '\t');
        std::getline(s, largura, '\t');
        std::getline(s, c.tipo, '\t');
        c.numero = std::stoi(numero);
        c.inicio = std::stoi(inicio);
        c.largura = std::stoi(largura);
        // Rows keep their file order within a record. That order matters: verificaCampos takes the
        // last row as the end of the line, and verificaDelimitada and diferencasDaTabela pair
        // fields by position.
        tabela[c.registro].push_back(c);
    }
    return tabela;
}

RecordFileChecker::RecordFileChecker(std::map<std::string, std::vector<CampoTabela>> tabela, TipoDaLinha tipo,
                                     Contagens contagens)
    : tabela_(std::move(tabela)), tipo_(std::move(tipo)), contagens_(std::move(contagens))
{
}

std::string conteudoArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits only at CR LF, so a lone LF or CR stays in the text and counts towards the line's length.
// "ab\r\ncd" gives "ab" and "cd"; "ab\r\n" gives one line, since the position then equals the size
// and the loop ends. An empty or unreadable file gives no lines.
std::vector<LinhaLida> RecordFileChecker::linhas(const std::string& caminho) const
{
    // Binary mode keeps the CR LF pairs as written on platforms that would otherwise translate
    // them.
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string texto = s.str();
    std::vector<LinhaLida> out;
    std::size_t p = 0;
    int n = 0;
    while (p < texto.size()) {
        const std::size_t fim = texto.find("\r\n", p);
        LinhaLida l;
        l.numero = ++n;
        l.texto = texto.substr(p, fim == std::string::npos ? std::string::npos : fim - p);
        const std::string tipo = tipo_(l.texto);
        // The type is stored only when the table has it, so a non-empty registro guarantees that
        // tabela_.at finds the record in the field checks.
        if (tabela_.count(tipo))
            l.registro = tipo;
        out.push_back(std::move(l));
        if (fim == std::string::npos)
            break;
        p = fim + 2;
    }
    return out;
}

// Needs a line whose registro is known. Sizes are counted in bytes, so an accented letter written
// in two bytes takes two positions.
void RecordFileChecker::verificaCampos(const LinhaLida& l, std::vector<std::string>& faltas) const
{
    const std::string onde = "linha " + std::to_string(l.numero);
    const auto& campos = tabela_.at(l.registro);
    // Starts count from 1, so a last field at 91 of width 10 ends the record at 100. The last row
    // of the record must therefore be its rightmost field.
    const int tamanho = campos.back().inicio + campos.back().largura - 1;
    const std::string rotulo = onde + " (" + l.registro + ")";
    if (static_cast<int>(l.texto.size()) != tamanho) {
        faltas.push_back(rotulo + ": " + std::to_string(l.texto.size()) + " caracteres, o registro tem " +
                         std::to_string(tamanho));
        // With another length the positions no longer match the fields, and substr could throw on
        // a short line, so the length is the only fault given for it.
        return;
    }
    for (const CampoTabela& c : campos) {
        const std::string v = l.texto.substr(static_cast<std::size_t>(c.inicio - 1), static_cast<std::size_t>(c.largura));
        const bool digitos = std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        // A date of blanks is no date (the layouts that allow none write it so).
        const bool semData = c.tipo == "date" && v.find_first_not_of(' ') == std::string::npos;
        // Blanks are excused only for a date; a blank digits or amount field is a fault here,
        // unlike in the delimited mode.
        if ((c.tipo == "digits" || c.tipo == "amount" || c.tipo == "date") && !digitos && !semData)
            faltas.push_back(rotulo + ", campo " + c.coluna + ": \"" + v + "\" não é só de algarismos");
        if (c.tipo == "date" && digitos && c.largura == 8) {
            // YYYYMMDD or DDMMYYYY, as the layouts write them.
            const auto valida = [](int dia, int mes) { return mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31; };
            // Either order is enough. 20240131 passes as day 31, month 01; 31012024 fails that
            // reading with month 20 but passes the second. 00000000 fails both and is reported.
            // The eight digits tested above are what make these substr and stoi calls valid.
            if (!valida(std::stoi(v.substr(6, 2)), std::stoi(v.substr(4, 2))) && !valida(std::stoi(v.substr(0, 2)), std::stoi(v.substr(2, 2))))
                faltas.push_back(rotulo + ", campo " + c.coluna + ": \"" + v + "\" não é uma data");
        }
    }
}

// Faults come out in a fixed order: the file's ending, then each line from the top, then the
// counts. A file that cannot be opened returns that single fault at once, while an empty one still
// goes through the counts.
std::vector<std::string> RecordFileChecker::verifica(const std::string& caminho) const
{
    std::vector<std::string> faltas;
    {
        std::ifstream in(caminho, std::ios::binary);
        if (!in)
            return {"no file " + caminho};
        std::stringstream s;
        s << in.rdbuf();
        const std::string texto = s.str();
        if (texto.empty())
            faltas.push_back("the file is empty");
        else if (texto.size() < 2 || texto.compare(texto.size() - 2, 2, "\r\n") != 0)
            faltas.push_back("the last line has no CR LF");
    }
    const std::vector<LinhaLida> ls = linhas(caminho);
    for (const LinhaLida& l : ls) {
        // A line of unknown type has no fields to check, but it stays in the list, so counts taken
        // over the whole file still include it.
        if (l.registro.empty()) {
            faltas.push_back("linha " + std::to_string(l.numero) + ": tipo de registro desconhecido \"" + l.texto.substr(0, 4) + "\"");
            continue;
        }
        // Zero means fixed positions; only delimitado sets a separator.
        if (separador_)
            verificaDelimitada(l, faltas);
        else
            verificaCampos(l, faltas);
    }
    if (contagens_)
        contagens_(ls, faltas);
    return faltas;
}

namespace {

// `inicio` counts from 1, as in the table: numero(l, 3, 5) reads the third to the seventh
// character. Leading zeros are accepted, so "00012" gives 12.
int numero(const LinhaLida& l, int inicio, int largura)
{
    return std::stoi(l.texto.substr(static_cast<std::size_t>(inicio - 1), static_cast<std::size_t>(largura)));
}

} // namespace

RecordFileChecker checkerGiaSp(const std::string& tabela)
{
    auto campos = leTabelaRegistros(tabela);
    // Captures its own copy of the table, because the original is moved into the checker at the
    // end and this function must live as long as the checker does. A record or column the table
    // lacks throws rather than becoming a fault of the file.
    const auto posicao = [campos](const std::string& registro, const std::string& coluna) {
        for (const CampoTabela& c : campos.at(registro))
            if (c.coluna == coluna)
                return std::pair<int, int>(c.inicio, c.largura);
        throw std::runtime_error("no column " + coluna + " in " + registro);
    };
    auto contagens = [posicao](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        std::map<std::string, int> total;
        for (const LinhaLida& l : ls)
            ++total[l.registro];
        // The position of the declared count is looked up in the table by column name, so a column
        // that moves needs a change in the table only.
        const auto confere = [&](const LinhaLida& l, const std::string& registro, const std::string& coluna, int linhas) {
            const auto [inicio, largura] = posicao(registro, coluna);
            if (l.registro != registro)
                return;
            const int declarado = numero(l, inicio, largura);
            if (declarado != linhas)
                faltas.push_back("linha " + std::to_string(l.numero) + " (" + registro + "), campo " + coluna + ": " +
                                 std::to_string(declarado) + " declarados, " + std::to_string(linhas) + " no arquivo");
        };
        for (const LinhaLida& l : ls) {
            if (l.registro != "CR05")
                continue;
            // These four are counted over the whole file, wherever the lines stand; operator[]
            // gives 0 for a type that never occurs.
            confere(l, "CR05", "Q10", total["CR10"]);
            confere(l, "CR05", "Q20", total["CR20"]);
            confere(l, "CR05", "Q30", total["CR30"]);
            confere(l, "CR05", "Q31", total["CR31"]);
        }
        // The children of each CR10, CR14 and CR20: the lines after it up to the next of its kind
        // or of a kind above it.
        const auto filhos = [&](std::size_t i, const std::vector<std::string>& tipos, const std::vector<std::string>& fim) {
            int n = 0;
            for (std::size_t k = i + 1; k < ls.size(); ++k) {
                if (std::find(fim.begin(), fim.end(), ls[k].registro) != fim.end())
                    break;
                if (std::find(tipos.begin(), tipos.end(), ls[k].registro) != tipos.end())
                    ++n;
            }
            return n;
        };
        for (std::size_t i = 0; i < ls.size(); ++i) {
            const LinhaLida& l = ls[i];
            if (l.registro == "CR10")
                confere(l, "CR10", "Q14", filhos(i, {"CR14"}, {"CR10", "CR20", "CR30", "CR31"}));
            else if (l.registro == "CR14")
                confere(l, "CR14", "Q18", filhos(i, {"CR18"}, {"CR10", "CR14", "CR20", "CR30", "CR31"}));
            else if (l.registro == "CR20") {
                // CR25 to CR28 are not ends, so they may follow their CR20 in any order or
                // interleaved and all four counts stay right.
                const std::vector<std::string> fim = {"CR20", "CR30", "CR31"};
                confere(l, "CR20", "Q25", filhos(i, {"CR25"}, fim));
                confere(l, "CR20", "Q26", filhos(i, {"CR26"}, fim));
                confere(l, "CR20", "Q27", filhos(i, {"CR27"}, fim));
                confere(l, "CR20", "Q28", filhos(i, {"CR28"}, fim));
            }
        }
    };
    return RecordFileChecker(std::move(campos), [](std::string_view linha) { return "CR" + std::string(linha.substr(0, 2)); },
                             contagens);
}

// Each line's first 18 characters are compared with the first line's, so if the first line is the
// odd one, all the others are reported. Lines of unknown type are compared too.
RecordFileChecker checkerGiaMs(const std::string& tabela)
{
    const auto contagens = [](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        for (const LinhaLida& l : ls)
            if (!ls.empty() && l.texto.substr(0, 18) != ls.front().texto.substr(0, 18))
                faltas.push_back("linha " + std::to_string(l.numero) + " (" + l.registro
                                 + "): o prefixo de identificação difere do da primeira linha");
    };
    return RecordFileChecker(leTabelaRegistros(tabela),
                             [](std::string_view linha) { return linha.size() < 20 ? std::string() : std::string(linha.substr(18, 2)); },
                             contagens);
}

// isConstant is asked before the kind, so a constant field is "constant" whatever kind it also
// carries. The words must match the table's kind column letter for letter, since
// diferencasDaTabela compares them as text.
const char* tipoDoCampo(const textfile::Field& f)
{
    if (f.isConstant())
        return "constant";
    switch (f.kind()) {
    case textfile::FieldKind::Digits: return "digits";
    case textfile::FieldKind::Amount: return "amount";
    case textfile::FieldKind::Date: return "date";
    default: return "text";
    }
}

std::string linhaDoRegistro(const textfile::RecordLayout& layout,
                            const std::vector<std::pair<std::string, textfile::FieldValue>>& valores)
{
    // The values are set outside the try, so an exception thrown by set reaches the caller; only a
    // RecordError from encode becomes a "recusa: " text.
    textfile::Record r(layout);
    for (const auto& [campo, valor] : valores)
        r.set(campo, valor);
    try {
        return layout.encode(r);
    } catch (const textfile::RecordError& e) {
        return std::string("recusa: ") + e.what();
    }
}

// Matches each layout to its record and erases the record once compared, so what is left in the
// map at the end is what no layout covers. Two layouts with the same last word would make the
// second one "not in the table".
std::vector<std::string> diferencasDaTabela(const std::vector<const textfile::RecordLayout*>& layouts,
                                            const std::string& tabela)
{
    auto campos = leTabelaRegistros(tabela);
    std::vector<std::string> diferencas;
    for (const textfile::RecordLayout* layout : layouts) {
        // When the name has no space, rfind gives npos and adding 1 wraps to 0, so the whole name
        // is used.
        const std::string nome = layout->name().substr(layout->name().rfind(' ') + 1);
        const auto t = campos.find(nome);
        if (t == campos.end()) {
            diferencas.push_back(nome + ": not in the table");
            continue;
        }
        const auto& fields = layout->fields();
        if (fields.size() != t->second.size())
            diferencas.push_back(nome + ": " + std::to_string(fields.size()) + " fields, the table has " +
                                 std::to_string(t->second.size()));
        // Fields are paired by position up to the shorter list. One field inserted early therefore
        // shifts the rest, and the later pairs are likely to be reported as well.
        for (std::size_t i = 0; i < std::min(fields.size(), t->second.size()); ++i) {
            const textfile::Field& f = fields[i];
            const CampoTabela& c = t->second[i];
            if (f.name() != c.coluna || f.start() != c.inicio || f.width() != c.largura || tipoDoCampo(f) != c.tipo)
                diferencas.push_back(nome + ", field " + std::to_string(i + 1) + ": " + f.name() + " " +
                                     std::to_string(f.start()) + " " + std::to_string(f.width()) + " " + tipoDoCampo(f) +
                                     ", the table has " + c.coluna + " " + std::to_string(c.inicio) + " " +
                                     std::to_string(c.largura) + " " + c.tipo);
        }
        // Must come after the comparison, since erasing invalidates `t` and the rows read through
        // it.
        campos.erase(t);
    }
    for (const auto& [nome, resto] : campos)
        diferencas.push_back(nome + ": in the table, not among the layouts");
    return diferencas;
}

// The declared number is characters 3 to 7 of the 99 line: with two records 01 in the file,
// "00002" passes. The 01 lines are counted over the whole file first, so their order does not
// matter.
RecordFileChecker checkerDma(const std::string& tabela)
{
    auto contagens = [](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        const int estabelecimentos = static_cast<int>(std::count_if(ls.begin(), ls.end(), [](const LinhaLida& l) { return l.registro == "01"; }));
        for (const LinhaLida& l : ls)
            if (l.registro == "99" && numero(l, 3, 5) != estabelecimentos)
                faltas.push_back("linha " + std::to_string(l.numero) + " (99), campo QUANTIDADE_DMA: " +
                                 std::to_string(numero(l, 3, 5)) + " declarados, " + std::to_string(estabelecimentos) +
                                 " registros 01 no arquivo");
    };
    return RecordFileChecker(leTabelaRegistros(tabela), [](std::string_view linha) { return std::string(linha.substr(0, 2)); },
                             contagens);
}

RecordFileChecker checkerDime(const std::string& tabela)
{
    auto contagens = [](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        const auto falta = [&](const LinhaLida& l, const std::string& texto) {
            faltas.push_back("linha " + std::to_string(l.numero) + " (" + l.registro + "): " + texto);
        };
        // A running count, so a 98 is compared with the records 20 to 84 that stand above it:
        // after 22, 46 and 46 it must declare 3. The comparison of types as text gives numeric
        // order because they are two digits long.
        int declaracao = 0;
        for (const LinhaLida& l : ls) {
            if (l.registro == "98" && numero(l, 5, 5) != declaracao)
                falta(l, std::to_string(numero(l, 5, 5)) + " registros declarados, " + std::to_string(declaracao) + " no arquivo");
            // Takes in every line of the file, the 99 itself and lines of unknown type included.
            if (l.registro == "99" && numero(l, 5, 5) != static_cast<int>(ls.size()))
                falta(l, std::to_string(numero(l, 5, 5)) + " linhas declaradas, " + std::to_string(ls.size()) + " no arquivo");
            if (!l.registro.empty() && l.registro >= "20" && l.registro <= "84")
                ++declaracao;
        }
        // The lines of a quadro against its total line (the one whose key is `chaveTotal`).
        const auto totais = [&](const std::string& registro, int inicioChave, int larguraChave, const std::string& chaveTotal,
                                const std::vector<int>& valores) {
            std::vector<long long> soma(valores.size(), 0);
            int linhas = 0;
            const LinhaLida* total = nullptr;
            for (const LinhaLida& l : ls) {
                if (l.registro != registro || l.texto.size() < 4)
                    continue;
                if (l.texto.substr(static_cast<std::size_t>(inicioChave - 1), static_cast<std::size_t>(larguraChave)) == chaveTotal) {
                    // A second total line is a fault and replaces the first, so the sums are then
                    // compared with the last one.
                    if (total)
                        falta(l, "uma segunda linha de total");
                    total = &l;
                    continue;
                }
                ++linhas;
                for (std::size_t k = 0; k < valores.size(); ++k)
                    soma[k] += std::stoll(l.texto.substr(static_cast<std::size_t>(valores[k] - 1), 17));
            }
            // Quadros 46 and 47 total only a sum above zero; 49 and 50 any state line.
            const bool porEstado = registro == "49" || registro == "50";
            if (!total) {
                // Without a total line, 46 and 47 are judged by their first sum alone: lines that
                // add up to zero pass. For 49 and 50 one line is enough to require the total, even
                // if its amounts are zero.
                if (porEstado ? linhas > 0 : soma[0] > 0)
                    faltas.push_back("registro " + registro + ": falta a linha de total " + chaveTotal);
                return;
            }
            for (std::size_t k = 0; k < valores.size(); ++k)
                if (std::stoll(total->texto.substr(static_cast<std::size_t>(valores[k] - 1), 17)) != soma[k])
                    falta(*total, "o total da posição " + std::to_string(valores[k]) + " não é a soma das linhas (" +
                                      std::to_string(soma[k]) + ")");
        };
        // Key start, key width, total key, then amount starts. For 46 the key is characters 5 to 7
        // and the amount 23 to 39; in 49 and 50 the starts are 17 apart because the amounts
        // adjoin.
        totais("46", 5, 3, "990", {23});
        totais("47", 5, 5, "99999", {10});
        totais("49", 5, 2, "TT", {7, 24, 41, 58, 75});
        totais("50", 5, 2, "TT", {7, 24, 41, 58, 75, 92});
    };
    return RecordFileChecker(leTabelaRegistros(tabela), [](std::string_view linha) { return std::string(linha.substr(0, 2)); },
                             contagens);
}

RecordFileChecker checkerSintegra(const std::string& tabela)
{
    auto tipo = [](std::string_view linha) -> std::string {
        const std::string t(linha.substr(0, 2));
        if (t == "88" && linha.size() > 4) {
            // The three-letter subtypes must be tested first: "88SME" would otherwise fall through
            // to the last case and become "88 S". A line such as "885..." with no two-character
            // match gives "88 5".
            if (linha.substr(2, 3) == "SME" || linha.substr(2, 3) == "SMS")
                return "88 " + std::string(linha.substr(2, 3));
            const std::string sub(linha.substr(2, 2));
            if (sub == "01" || sub == "02" || sub == "ST" || sub == "EC" || sub == "SF")
                return "88 " + sub;
            return "88 " + std::string(linha.substr(2, 1));
        }
        // The two records 90 are told apart by characters 31 and 32, the type of their first pair:
        // "50" there makes it "90 1". A line too short to hold them stays plain "90".
        if (t == "90" && linha.size() > 32)
            return linha.substr(30, 2) == "50" ? "90 1" : "90 2";
        return t;
    };
    auto contagens = [](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        std::map<std::string, int> total;
        for (const LinhaLida& l : ls)
            ++total[l.registro.substr(0, 2)];
        for (const LinhaLida& l : ls) {
            if (l.registro != "90 1" && l.registro != "90 2")
                continue;
            const int pares = l.registro == "90 1" ? 9 : 7;
            for (int i = 0; i < pares; ++i) {
                // A pair takes 10 characters: two of type and eight of count. The first has its
                // type at offset 30 and its count from character 33, the second at offset 40 and
                // character 43; hence p + 3, as numero counts from 1.
                const std::size_t p = 30 + static_cast<std::size_t>(i) * 10;
                const std::string t = l.texto.substr(p, 2);
                const int declarado = numero(l, static_cast<int>(p) + 3, 8);
                const int linhas = t == "99" ? static_cast<int>(ls.size()) : total[t];
                if (declarado != linhas)
                    faltas.push_back("linha " + std::to_string(l.numero) + " (" + l.registro + "), tipo " + t + ": " +
                                     std::to_string(declarado) + " declarados, " + std::to_string(linhas) + " no arquivo");
            }
        }
        if (total["90"] != 2)
            faltas.push_back("o arquivo tem " + std::to_string(total["90"]) + " registros 90, não 2");
    };
    return RecordFileChecker(leTabelaRegistros(tabela), tipo, contagens);
}

RecordFileChecker checkerDief(const std::string& tabela)
{
    auto contagens = [](const std::vector<LinhaLida>& ls, std::vector<std::string>& faltas) {
        const bool anexoIII = std::any_of(ls.begin(), ls.end(), [](const LinhaLida& l) { return l.registro == "21"; });
        // Offset 524 is character 525, and the size test keeps a shorter line from being read past
        // its end. The flag is inverted: '0' is expected when records 21 exist, '1' when none do.
        for (const LinhaLida& l : ls)
            if (l.registro == "10" && l.texto.size() >= 525 && l.texto[524] != (anexoIII ? '0' : '1'))
                faltas.push_back("linha " + std::to_string(l.numero) + " (10), campo ANEXO_III: " + l.texto.substr(524, 1)
                                 + (anexoIII ? ", com registros 21 no arquivo" : ", sem registros 21 no arquivo"));
    };
    const auto tipo = [](std::string_view linha) {
        // "8810..." gives "10". A line that is too short or does not start with 88 gets an empty
        // type.
        return linha.size() >= 4 && linha.substr(0, 2) == "88" ? std::string(linha.substr(2, 2)) : std::string();
    };
    return RecordFileChecker(leTabelaRegistros(tabela), tipo, contagens);
}

} // namespace testsupport

namespace testsupport {

// Yields one field more than there are separators, keeping empty ones: "a||b" gives "a", "" and
// "b", and a closing separator adds an empty last field. An empty line gives one empty field, so
// the result is never an empty list.
std::vector<std::string> camposDaLinha(std::string_view linha, char separador)
{
    std::vector<std::string> campos;
    std::size_t p = 0;
    for (;;) {
        const std::size_t fim = linha.find(separador, p);
        campos.emplace_back(linha.substr(p, fim == std::string_view::npos ? std::string_view::npos : fim - p));
        if (fim == std::string_view::npos)
            return campos;
        p = fim + 1;
    }
}

// The type is the text before the first separator, or the whole line when there is none.
// `separador` must not be zero, since verifica would then check by fixed positions.
RecordFileChecker RecordFileChecker::delimitado(std::map<std::string, std::vector<CampoTabela>> tabela, char separador,
                                                Contagens contagens)
{
    RecordFileChecker c(std::move(tabela),
                        [separador](std::string_view linha) { return std::string(linha.substr(0, linha.find(separador))); },
                        std::move(contagens));
    c.separador_ = separador;
    return c;
}

void RecordFileChecker::verificaDelimitada(const LinhaLida& l, std::vector<std::string>& faltas) const
{
    const auto& campos = tabela_.at(l.registro);
    const std::vector<std::string> valores = camposDaLinha(l.texto, separador_);
    const std::string rotulo = "linha " + std::to_string(l.numero) + " (" + l.registro + ")";
    // Values and table rows are paired by index below, so the check stops when their numbers
    // differ.
    if (valores.size() != campos.size()) {
        faltas.push_back(rotulo + ": " + std::to_string(valores.size()) + " campos, o registro tem " +
                         std::to_string(campos.size()));
        return;
    }
    // Unlike std::all_of alone, this is false for an empty text, which is what refuses an amount
    // with nothing before the comma.
    const auto so = [](const std::string& v, auto pred) { return !v.empty() && std::all_of(v.begin(), v.end(), pred); };
    const auto algarismo = [](char ch) { return ch >= '0' && ch <= '9'; };
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const CampoTabela& c = campos[i];
        const std::string& v = valores[i];
        const std::string onde = rotulo + ", campo " + c.coluna + ": \"" + v + "\" ";
        if (c.largura > 0 && static_cast<int>(v.size()) > c.largura)
            faltas.push_back(onde + "tem mais de " + std::to_string(c.largura) + " caracteres");
        // For a constant, the table's column holds the expected value itself. This comes before
        // the skip of empty values so that an empty constant is still a fault.
        if (c.tipo == "constant" && v != c.coluna)
            faltas.push_back(onde + "não é a constante do registro");
        if (v.empty() || v == " ")
            continue;
        if ((c.tipo == "digits" || c.tipo == "date") && !so(v, algarismo))
            faltas.push_back(onde + "não é só de algarismos");
        if (c.tipo == "date" && so(v, algarismo)) {
            // The length is tested first so that a short value such as "5" never reaches substr(2,
            // 2), which would throw. Only day first is accepted here: 31012024 passes, 20240131
            // fails with month 24.
            const bool valida = v.size() == 8 && std::stoi(v.substr(2, 2)) >= 1 && std::stoi(v.substr(2, 2)) <= 12 &&
                                std::stoi(v.substr(0, 2)) >= 1 && std::stoi(v.substr(0, 2)) <= 31;
            if (!valida)
                faltas.push_back(onde + "não é uma data DDMMAAAA");
        }
        if (c.tipo == "amount") {
            const std::size_t virgula = v.find(',');
            // Takes the digits between an optional minus and the comma. In "-1234,56" the comma is
            // at 5, so four characters from 1 give "1234", and 8 - 5 = 3 confirms two decimals.
            // "1.234,56" fails on the point and ",50" on its empty integer part. v[0] relies on
            // empty values having been skipped above.
            const std::string inteiro = v.substr(v[0] == '-' ? 1 : 0, virgula == std::string::npos ? std::string::npos
                                                                                                   : virgula - (v[0] == '-' ? 1 : 0));
            if (virgula == std::string::npos || v.size() - virgula != 3 || !so(inteiro, algarismo) ||
                !so(v.substr(virgula + 1), algarismo))
                faltas.push_back(onde + "não é um valor com duas decimais e vírgula");
        }
    }
}

RecordFileChecker checkerPgvat(const std::string& tabela)
{
    return RecordFileChecker::delimitado(leTabelaRegistros(tabela), '|', [](const std::vector<LinhaLida>& linhas,
                                                                            std::vector<std::string>& faltas) {
        std::map<std::string, long> porRegistro;
        std::map<char, long> porBloco;
        std::map<std::string, long> declarado;
        for (const LinhaLida& l : linhas) {
            if (l.registro.empty())
                continue;
            ++porRegistro[l.registro];
            // The block is the first character of the type. With two 9900, one 9990 and one 9999,
            // block 9 counts 3, the number 9990 must carry.
            if (l.registro != "9999")
                ++porBloco[l.registro[0]];
            const std::vector<std::string> c = camposDaLinha(l.texto, '|');
            if (l.registro == "9900" && c.size() == 3) {
                // A repeated 9900 for the same register is a fault, and its later count is the one
                // compared below.
                if (declarado.count(c[1]))
                    faltas.push_back("linha " + std::to_string(l.numero) + ": segunda linha 9900 do registro " + c[1]);
                declarado[c[1]] = std::stol(c[2]);
            }
        }
        const auto confere = [&](const LinhaLida& l, long esperado, const std::string& oque) {
            const std::vector<std::string> c = camposDaLinha(l.texto, '|');
            // Compared as text, so "007" does not match 7. A line with another number of fields is
            // passed over here.
            if (c.size() == 2 && c[1] != std::to_string(esperado))
                faltas.push_back("linha " + std::to_string(l.numero) + " (" + l.registro + "): " + c[1] + ", o arquivo tem " +
                                 std::to_string(esperado) + " " + oque);
        };
        // A second pass is needed because the block totals are complete only once every line has
        // been counted.
        for (const LinhaLida& l : linhas) {
            if (l.registro == "0990" || l.registro == "5990" || l.registro == "9990")
                confere(l, porBloco[l.registro[0]], "linhas no bloco");
            else if (l.registro == "9999")
                confere(l, static_cast<long>(linhas.size()), "linhas");
        }
        // Every register found needs its own 9900 line, including 9900, 9990 and 9999 themselves.
        for (const auto& [registro, n] : porRegistro) {
            const auto d = declarado.find(registro);
            if (d == declarado.end())
                faltas.push_back("o registro " + registro + " não tem linha 9900");
            else if (d->second != n)
                faltas.push_back("9900 de " + registro + ": " + std::to_string(d->second) + ", o arquivo tem " + std::to_string(n));
        }
        // The opposite direction: registers that have a 9900 line but no lines, whatever count is
        // declared, even 0.
        for (const auto& [registro, n] : declarado)
            if (!porRegistro.count(registro))
                faltas.push_back("9900 de " + registro + ": " + std::to_string(n) + ", o arquivo não tem linhas dele");
    });
}

} // namespace testsupport
