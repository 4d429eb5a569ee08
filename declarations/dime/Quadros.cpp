/*
 * Reads the quadros from a tab-separated stream into a Quadros and holds the item lists of the
 * annual ones. leArquivoQuadros() cuts each line with separaTabs() and hands the cells to a
 * LeitorLinha, which converts them by column and throws ErroArquivoQuadros at the first one that
 * fails, so a caller gets the whole file or nothing. Items read from the file are not checked
 * against the lists here.
 */
#include "declarations/dime/Quadros.h"

#include "base/DateTime.h"
#include "base/Text.h"

#include <istream>
#include <map>
#include <optional>

namespace declaracoes::dime {

// An annual quadro counts as filled once it has a row, even one with item 0 and no amount.
bool Quadros::anuaisVazios() const
{
    for (const auto& q : anuais)
        if (!q.empty())
            return false;
    return true;
}

const std::vector<ItemDaLista>& itensDoQuadroAnual(int quadro)
{
    // The lists as the dialog shows them, descriptions as written there.
    static const std::map<int, std::vector<ItemDaLista>> listas = {
        {80,
         {
             {10, "Resumo no inicio de exercicio"},
             {20, "Estoque no fim do exercicio "},
             {30, "Receita de vendas o serviços "},
         }},
        {81,
         {
             {110, "(=) Circulante"},
             {111, "(+) Disponibilidades"},
             {113, "(+) Contas a Receber do Circulante"},
             {121, "(+) Estoque de Mercadorias e Matéria-Prima"},
             {123, "(+) Outros Estoques"},
             {128, "(+) Outras Contas do Ativo Circulante"},
             {130, "(=) Realizável a longo prazo"},
             {131, "(+) Contas a Receber do Realizável"},
             {148, "(+) Outras Contas do Realizável"},
             {150, "(=) Permanente"},
             {151, "(+) Investimentos"},
             {155, "(+) Imobilizado (Líquido)"},
             {157, "(+) Diferido"},
             {199, "(=) Total Geral do Ativo"},
         }},
        {82,
         {
             {210, "(=) Circulante"},
             {211, "(+) Fornecedores"},
             {213, "(+) Empréstimos e Financiamentos"},
             {215, "(+) Outras Contas do Passivo Circulante"},
             {230, "(=) Exigível a Longo Prazo"},
             {240, "(=) Resultados de Exercícios Futuros"},
             {269, "(=) Passivo a Descoberto"},
             {270, "(=) Patrimônio Líquido"},
             {271, "(+) Capital Social"},
             {278, "(+) Outras Contas do Patrimônio Líquido"},
             {279, "(-) Outras Contas do Patrimônio Líquido (de valor negativo)"},
             {299, "(=) Total Geral do Passivo"},
         }},
        {83,
         {
             {310, "(+) Receita Bruta Vendas/Serviços"},
             {311, "(-) Deduções da Receita Bruta"},
             {320, "(=) Receita Líquida Vendas/Serviços"},
             {323, "(-) Custo da Mercadoria ou Produtos Vendida(os) ou dos Serviços Prestados"},
             {330, "(=) Lucro Bruto"},
             {331, "(=) Prejuízo Bruto"},
             {333, "(+) Outras Receitas Operacionais"},
             {335, "(-) Despesas Operacionais"},
             {340, "(=) Lucro Operacional"},
             {341, "(=) Prejuízo Operacional"},
             {343, "(+) Receitas não Operacionais"},
             {345, "(-) Despesas não Operacionais"},
             {350, "(=) Resultado antes do I.R. e da Contribuição Social"},
             {351, "(=) Resultado Negativo antes do I.R. e da Contribuição Social"},
             {353, "(-) Provisão para o I.R. e para a Contribuição Social"},
             {360, "(=) Resultado após o I.R. e a Contribuição Social"},
             {361, "(=) Resultado Negativo após o I.R. e a Contribuição Social"},
             {363, "(-) Participações e Contribuições"},
             {398, "(=) Prejuízo do Exercício"},
             {399, "(=) Lucro do Exercício"},
         }},
        {84,
         {
             {411, "(+) Pró-Labore"},
             {412, "(+) Comissões, Salários, Ordenados"},
             {421, "(+) Encargos Sociais"},
             {422, "(+) Tributos Federais"},
             {423, "(+) Tributos Estaduais"},
             {424, "(+) Tributos Municipais"},
             {431, "(+) Combustíveis e Lubrificantes"},
             {432, "(+) Água e Telefone"},
             {433, "(+) Energia Elétrica"},
             {441, "(+) Aluguéis"},
             {442, "(+) Seguros"},
             {443, "(+) Fretes e Carretos"},
             {451, "(+) Serviços Profissionais"},
             {461, "(+) Despesas Financeiras"},
             {498, "(+) Outras Despesas"},
             {499, "(=) Total"},
         }},
    };
    // A shared empty list, because the function returns a reference and needs an object that
    // outlives the call.
    static const std::vector<ItemDaLista> nenhum;
    const auto l = listas.find(quadro);
    return l == listas.end() ? nenhum : l->second;
}

std::string_view descricaoDoItem(int quadro, std::int64_t item)
{
    for (const ItemDaLista& i : itensDoQuadroAnual(quadro))
        if (i.item == item)
            return i.descricao;
    return {};
}

namespace {

// The cells of one line, addressed by column from 1 so that the same number serves the reading and
// the error message. It keeps only a reference to the file name, so it must not outlive the string
// given to it.
class LeitorLinha {
public:
    LeitorLinha(const std::string& nome, int linha, std::vector<std::string> colunas)
        : nome_(nome), linha_(linha), colunas_(std::move(colunas))
    {
    }

    [[noreturn]] void erro(int coluna, const std::string& motivo) const
    {
        throw ErroArquivoQuadros(nome_ + ", linha " + std::to_string(linha_) + ", coluna " + std::to_string(coluna)
                                 + ": " + motivo);
    }

    void exigeColunas(int quantas, int quadro) const
    {
        // `quantas` leaves out the quadro number in column 1, hence the + 1. The column reported
        // is the first missing or the first surplus one: quadro 47 wants 3 cells in all, so a line
        // of 2 reports column 3 and a line of 5 reports column 4.
        if (static_cast<int>(colunas_.size()) != quantas + 1)
            erro(static_cast<int>(std::min(colunas_.size(), static_cast<std::size_t>(quantas + 1))) + 1,
                 "o quadro " + std::to_string(quadro) + " pede " + std::to_string(quantas) + " colunas depois do número do quadro, não "
                     + std::to_string(colunas_.size() - 1) + ".");
    }

    // at() throws std::out_of_range for a column the line lacks, so exigeColunas() has to run
    // before a column after the first is read. The view points into colunas_ and is valid only
    // while the reader lives.
    std::string_view texto(int coluna) const { return base::text::trim(colunas_.at(static_cast<std::size_t>(coluna - 1))); }

    // Digits; an empty cell is 0.
    std::int64_t numero(int coluna) const
    {
        const std::string_view t = texto(coluna);
        if (t.empty())
            return 0;
        // Eighteen digits fit in 64 bits whatever they are, so std::stoll below cannot overflow.
        if (!base::text::isDigits(t) || t.size() > 18)
            erro(coluna, "\"" + std::string(t) + "\" não é um número inteiro sem sinal.");
        return std::stoll(std::string(t));
    }

    // An amount with a decimal point; an empty cell is 0.
    base::Money valor(int coluna) const
    {
        const std::string_view t = texto(coluna);
        if (t.empty())
            return {};
        // Only the point is given to parse(), unlike the dialog, whose cells are read with a
        // decimal comma.
        const std::optional<base::Money> m = base::Money::parse(t, '.');
        if (!m)
            erro(coluna, "\"" + std::string(t) + "\" não é um valor (use o ponto decimal: 1234.56).");
        return *m;
    }

private:
    const std::string& nome_;
    int linha_;
    std::vector<std::string> colunas_;
};

std::vector<std::string> separaTabs(const std::string& linha)
{
    std::vector<std::string> r;
    std::size_t inicio = 0;
    // Empty cells are kept, also at the end: a 47 followed by one tab gives two cells, the second
    // empty. A trailing tab therefore counts as a column, and a line without a tab gives one cell.
    for (;;) {
        const std::size_t tab = linha.find('\t', inicio);
        r.push_back(linha.substr(inicio, tab == std::string::npos ? std::string::npos : tab - inicio));
        if (tab == std::string::npos)
            return r;
        inicio = tab + 1;
    }
}

} // namespace

Quadros leArquivoQuadros(std::istream& entrada, const std::string& nome)
{
    Quadros q;
    std::string linha;
    // Blank lines advance the count too, so a message gives the line number that a text editor
    // shows.
    for (int numero = 1; std::getline(entrada, linha); ++numero) {
        // Drops the carriage return that std::getline leaves from a CRLF line end.
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (base::text::trim(linha).empty())
            continue;
        const LeitorLinha l(nome, numero, separaTabs(linha));
        const std::string_view quadroTexto = l.texto(1);
        // Anything but a number of at most three digits becomes -1, which no branch takes, so it
        // gets the message about unknown quadros and not the one about whole numbers. "012" reads
        // as 12.
        const std::int64_t quadro = base::text::isDigits(quadroTexto) && quadroTexto.size() <= 3 ? l.numero(1) : -1;
        if (quadro == 12) {
            l.exigeColunas(6, 12);
            Pagamento p;
            p.origem = l.numero(2);
            p.codigoReceita = l.numero(3);
            // Kept as typed, with only the outer blanks cut; the date is not checked here.
            p.data = std::string(l.texto(4));
            p.valor = l.valor(5);
            p.classe = l.numero(6);
            p.acordo = l.numero(7);
            q.quadro12.push_back(std::move(p));
        } else if (quadro == 46) {
            l.exigeColunas(3, 46);
            q.quadro46.push_back({l.numero(2), l.valor(3), l.numero(4)});
        } else if (quadro == 47) {
            l.exigeColunas(2, 47);
            q.quadro47.push_back({l.numero(2), l.valor(3)});
        } else if (quadro >= kPrimeiroQuadroAnual && quadro < kPrimeiroQuadroAnual + kQuadrosAnuais) {
            l.exigeColunas(2, static_cast<int>(quadro));
            // Quadro 80 goes to index 0 of anuais and 84 to index 4; the range test of this branch
            // keeps at() from throwing.
            q.anual(static_cast<int>(quadro)).push_back({l.numero(2), l.valor(3)});
        } else {
            l.erro(1, "o quadro \"" + std::string(quadroTexto) + "\" não existe; os quadros são 12, 46, 47 e 80 a 84.");
        }
    }
    return q;
}

} // namespace declaracoes::dime
