/*
 * Runs the remessa and retorno commands of kelvo-boleto. Both go through executar, which calls the
 * command and turns what it throws into a message and an exit status. remessa has Entrada read a
 * text file of titles into a TbsCobranca, lays the command line's options over it and generates
 * the bank's file. retorno has the component read a bank's file, checks it against the bank and
 * layout asked for, and prints a report or tab-separated rows. LerEntradaTitulos offers the same
 * reader to other callers, with a bool and a text in place of the exception.
 */
#include "tools/kelvo-boleto/ArquivosConsole.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"
#include "bankslip/Propriedades.h"
#include "bankslip/TbsCobranca.h"
#include "base/Text.h"

#include "textfile/FileError.h"
#include "textfile/TextLines.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

namespace tools {
namespace {

using namespace bankslip;

constexpr std::string_view usoRemessa =
    "Uso: kelvo-boleto remessa --entrada ARQUIVO --saida ARQUIVO [--layout cnab240|cnab400] [--teste] [--estrito]";
constexpr std::string_view usoRetorno =
    "Uso: kelvo-boleto retorno ARQUIVO [--banco NNN] [--layout cnab240|cnab400] [--formato relatorio|tsv]";

// Work that cannot be done: executar prints the message and returns 1. It does not derive from
// std::exception, so it has to be caught by its own type.
struct Recusa {
    std::string mensagem;
};
// A wrong command line: executar adds the usage line after the message and returns 2.
struct ErroUso {
    std::string mensagem;
};

// Exact lower-case names only; an empty result leaves the wording of the error to the caller.
std::optional<TLayoutArquivo> layoutDaOpcao(std::string_view texto)
{
    if (texto == "cnab240")
        return laCNAB240;
    if (texto == "cnab400")
        return laCNAB400;
    return std::nullopt;
}

std::string_view nomeLayout(TLayoutArquivo l)
{
    return l == laCNAB240 ? "cnab240" : l == laCNAB400 ? "cnab400" : "outro";
}

// One property of a title given in the input file, already read.
struct Atribuicao {
    // Borrowed from the property table, not owned.
    const Propriedade* propriedade;
    ValorPropriedade valor;
};

// The input file of `remessa`, read into the component.
class Entrada {
public:
    // Keeps a reference, so the component must outlive this object.
    Entrada(std::string caminho, TbsCobranca& c) : caminho_(std::move(caminho)), c_(c) {}

    // Works in two passes. The first reads every line into lists, the second builds the titles, so
    // [cedente] may stand after the titles it applies to, and a refused line leaves no title
    // added. The keys of [arquivo] are the exception: they go into the component as they are read.
    void ler()
    {
        std::ifstream in(caminho_, std::ios::binary);
        if (!in)
            throw Recusa{caminho_ + ": o arquivo não pôde ser aberto"};
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Drops the file's own byte order mark, so that the one put in front below is the only
        // one.
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.erase(0, 3);
        // Read as UTF-8 whatever it holds: the reader marks each sequence that is not UTF-8.
        const textfile::TextLines texto = textfile::decodeLines("\xEF\xBB\xBF" + bytes);
        if (!texto.problems.empty())
            recusar(texto.problems.front().line, "o texto não é UTF-8 válido (coluna "
                                                    + std::to_string(texto.problems.front().column) + ")");
        std::string secao;
        bool arquivoVisto = false, cedenteVisto = false;
        std::vector<Atribuicao>* titulo = nullptr;
        for (const auto& l : texto.lines) {
            // Kept in a member so that arquivo() and atribuicao() can name the line in their
            // refusals.
            linha_ = l.number;
            // A '#' starts a comment only at the beginning of the trimmed line; later in the line
            // it is part of the value.
            const std::string s(base::text::trim(l.text));
            if (s.empty() || s.starts_with('#'))
                continue;
            if (s.starts_with('[')) {
                if (!s.ends_with(']'))
                    recusar(linha_, "seção sem \"]\": " + s);
                // The name between the brackets is not trimmed: "[ titulo ]" is refused as
                // unknown.
                secao = s.substr(1, s.size() - 2);
                if (secao == "arquivo") {
                    if (arquivoVisto)
                        recusar(linha_, "a seção [arquivo] aparece mais de uma vez");
                    arquivoVisto = true;
                } else if (secao == "cedente") {
                    if (cedenteVisto)
                        recusar(linha_, "a seção [cedente] aparece mais de uma vez");
                    cedenteVisto = true;
                } else if (secao == "titulo") {
                    // Each [titulo] opens a new title, while the other two sections may appear
                    // once. Growing the vector may move its elements, so the pointer is taken
                    // again right after.
                    titulos_.emplace_back();
                    titulo = &titulos_.back();
                } else {
                    recusar(linha_, "seção desconhecida: [" + secao + "]");
                }
                continue;
            }
            // Splits at the first '=', so a value may contain more of them: "Instrucoes=a=b" gives
            // the value "a=b".
            const auto igual = s.find('=');
            if (igual == std::string::npos)
                recusar(linha_, "a linha não é CHAVE=VALOR nem uma seção: " + s);
            const std::string chave(base::text::trim(std::string_view(s).substr(0, igual)));
            const std::string valor(base::text::trim(std::string_view(s).substr(igual + 1)));
            if (secao.empty())
                recusar(linha_, "a chave " + chave + " está fora de uma seção");
            // A key of [cedente] is looked up with its prefix: Nome there is the property
            // Cedente.Nome of a title. Under [titulo] the key is the whole path, and `titulo` is
            // set because that section has just been opened.
            if (secao == "arquivo")
                arquivo(chave, valor);
            else if (secao == "cedente")
                cedente_.push_back(atribuicao("Cedente." + chave, valor));
            else
                titulo->push_back(atribuicao(chave, valor));
        }
        // Without a line number, since a missing section belongs to no line.
        if (!cedenteVisto)
            throw Recusa{caminho_ + ": falta a seção [cedente]"};
        for (const auto& atribuicoes : titulos_) {
            TbsTitulo t;
            // The order matters: the cedente's values are written first, so a title that sets the
            // same property replaces them.
            const std::vector<Atribuicao>* listas[] = {&cedente_, &atribuicoes};
            for (const auto* lista : listas)
                for (const auto& a : *lista) {
                    // A copy, because the cedente's list is applied to every title; moving from it
                    // would leave the second title without those values.
                    ValorPropriedade v = a.valor;
                    if (a.propriedade->tipo == TipoPropriedade::Linhas) { // each Instrucoes= adds a line
                        // Writing replaces the whole list, so the lines already in the title are
                        // read back and extended: Instrucoes=A and then Instrucoes=B write [A] and
                        // then [A, B].
                        auto linhas = std::get<std::vector<std::string>>(a.propriedade->ler(t));
                        for (auto& x : std::get<std::vector<std::string>>(v))
                            linhas.push_back(std::move(x));
                        v = std::move(linhas);
                    }
                    a.propriedade->escrever(t, v);
                }
            c_.Titulos.Add(t);
        }
    }

private:
    // Marked noreturn because the callers go on as if the value were good: after a refusal nothing
    // dereferences an empty optional, and atribuicao() needs no return after its catch.
    [[noreturn]] void recusar(int linha, const std::string& mensagem) const
    {
        throw Recusa{caminho_ + ":" + std::to_string(linha) + ": " + mensagem};
    }

    // Writes straight into the component, so a repeated key keeps its last value.
    void arquivo(const std::string& chave, const std::string& valor)
    {
        if (chave == "NumeroArquivo") {
            const auto n = LerInteiro(valor);
            if (!n)
                recusar(linha_, "NumeroArquivo: \"" + valor + "\" não é um número inteiro");
            c_.NumeroArquivo = *n;
        } else if (chave == "DataArquivo") {
            // The Brazilian form, with an optional time, is tried first and the other date form
            // only when it fails.
            auto d = base::DateTime::parseBr(valor);
            if (!d)
                d = LerData(valor);
            if (!d)
                recusar(linha_, "DataArquivo: \"" + valor + "\" não é uma data dd/mm/aaaa [hh:mm[:ss]] ou aaaa-mm-dd");
            c_.DataArquivo = *d;
            // Tells remessa not to put the current time in place of this date.
            dataDada_ = true;
        } else if (chave == "LayoutArquivo") {
            const auto l = ValorDoNome<TLayoutArquivo>(valor);
            if (!l)
                recusar(linha_, "LayoutArquivo: \"" + valor + "\" não é um valor de TLayoutArquivo");
            c_.LayoutArquivo = *l;
        } else if (chave == "TipoMovimento") {
            const auto t = ValorDoNome<TTipoMovimento>(valor);
            if (!t)
                recusar(linha_, "TipoMovimento: \"" + valor + "\" não é um valor de TTipoMovimento");
            c_.TipoMovimento = *t;
        } else {
            recusar(linha_, "chave desconhecida na seção [arquivo]: " + chave);
        }
    }

    // Resolves and converts a value while its line is still known, and leaves the writing into the
    // titles to the second pass of ler().
    Atribuicao atribuicao(const std::string& caminho, std::string valor)
    {
        const Propriedade* p = ProcurarPropriedade(caminho);
        // A property that can only be read is refused in the same words as a name that does not
        // exist.
        if (!p || p->SomenteLeitura())
            recusar(linha_, "chave desconhecida: " + caminho);
        // The Portuguese answers become the names of the Boolean values; other text goes on
        // unchanged for ValorDeTexto to judge.
        if (p->tipo == TipoPropriedade::Booleano) {
            if (valor == "sim")
                valor = "True";
            else if (valor == "nao" || valor == "não")
                valor = "False";
        }
        // Punctuation is dropped before the length is checked: a CEP written 01000-000 becomes the
        // eight characters 01000000.
        if (caminho.ends_with(".CEP") || caminho.ends_with(".NumeroCPFCGC"))
            std::erase_if(valor, [](char c) { return c == '-' || c == '.' || c == '/'; });
        try {
            ValorPropriedade v = ValorDeTexto(*p, valor);
            if (p->tipo == TipoPropriedade::Texto) { // a text that a property refuses (a CEP of 9 characters)
                // A throwaway title that takes the value first. If the property refuses it, the
                // error is raised here with the right line; in the second pass linha_ would
                // already stand at the last line of the file.
                TbsTitulo prova;
                p->escrever(prova, v);
            }
            return {p, std::move(v)};
        } catch (const ErroCobranca& e) {
            recusar(linha_, e.what());
        }
    }

public:
    bool dataDada_ = false;

private:
    std::string caminho_;
    TbsCobranca& c_;
    int linha_ = 0;
    std::vector<Atribuicao> cedente_;
    std::vector<std::vector<Atribuicao>> titulos_;
};

void saida(std::ostream& out, std::string_view chave, std::string_view valor)
{
    out << chave << '=' << valor << '\n';
}

int remessa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> entrada, arquivo;
    std::optional<TLayoutArquivo> layout;
    bool teste = false, estrito = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves the loop past it, so it is to be called exactly once
        // for an option with a value.
        auto valor = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw ErroUso{"a opção " + a + " pede um valor"};
            return args[++i];
        };
        if (a == "--entrada")
            entrada = valor();
        else if (a == "--saida")
            arquivo = valor();
        else if (a == "--layout") {
            const std::string v = valor();
            layout = layoutDaOpcao(v);
            if (!layout)
                throw ErroUso{"--layout: \"" + v + "\" não é cnab240 nem cnab400"};
        } else if (a == "--teste")
            teste = true;
        else if (a == "--estrito")
            estrito = true;
        else
            throw ErroUso{"opção desconhecida: " + a};
    }
    if (!entrada)
        throw ErroUso{"falta a opção --entrada"};
    if (!arquivo)
        throw ErroUso{"falta a opção --saida"};

    TbsCobranca c;
    Entrada e(*entrada, c);
    e.ler();
    // The current time is only a fallback for an input file without DataArquivo.
    if (!e.dataDada_)
        c.DataArquivo = base::DateTime::now();
    // Comes after ler(), so the command line wins over the LayoutArquivo of the file; --teste does
    // the same with the movement type.
    if (layout)
        c.LayoutArquivo = *layout;
    if (teste)
        c.TipoMovimento = tmRemessaTeste;
    c.Estrito = estrito;
    c.NomeArquivo = *arquivo;
    bool gerado = false;
    try {
        gerado = c.GerarRemessa();
    } catch (const ErroCobranca& x) {
        throw Recusa{x.what()};
    }
    // Printed before the result is checked, so the warnings are seen even when no file was
    // generated.
    for (const auto& aviso : c.Avisos())
        err << "aviso: " << aviso.texto << '\n';
    if (!gerado)
        throw Recusa{"o banco não gerou a remessa; nada foi gravado"};
    saida(out, "arquivo", c.NomeArquivo);
    saida(out, "layout", nomeLayout(c.LayoutArquivo));
    // The bank is read from the first title alone, and its code is filled with zeros to three
    // characters.
    saida(out, "banco", FormatarCampo(c.Titulos[0].Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0'));
    saida(out, "titulos", std::to_string(c.Titulos.Count()));
    saida(out, "linhas", std::to_string(c.LinhasGravadas()));
    return 0;
}

// A default DateTime stands for a date that was not given and prints as an empty column.
std::string data(base::DateTime d)
{
    return d == base::DateTime() ? std::string() : d.toBrDate();
}

std::string valor(base::Money m)
{
    return m.format(2, ',');
}

// A tab or line break inside a text would shift the columns or split the row, so each becomes a
// space. The parameter is a copy; the title keeps its text.
std::string campo(std::string s)
{
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s;
}

int retorno(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> arquivo, banco;
    std::optional<TLayoutArquivo> layout;
    std::string formato = "relatorio";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw ErroUso{"a opção " + a + " pede um valor"};
            return args[++i];
        };
        if (a == "--banco") {
            const std::string v = valor();
            if (v.size() > 3 || !base::text::isDigits(v))
                throw ErroUso{"--banco: \"" + v + "\" não é um código de banco de três dígitos"};
            // Filled with zeros to three characters, so that it can be compared with
            // BancoRetorno().
            banco = FormatarCampo(v, 3, false, '0');
        } else if (a == "--layout") {
            const std::string v = valor();
            layout = layoutDaOpcao(v);
            if (!layout)
                throw ErroUso{"--layout: \"" + v + "\" não é cnab240 nem cnab400"};
        } else if (a == "--formato") {
            formato = valor();
            if (formato != "relatorio" && formato != "tsv")
                throw ErroUso{"--formato: \"" + formato + "\" não é relatorio nem tsv"};
        } else if (a.starts_with("--")) {
            // Only a double dash marks an option here. Other words are taken as the file, and a
            // second one is refused.
            throw ErroUso{"opção desconhecida: " + a};
        } else if (arquivo) {
            throw ErroUso{"um arquivo de retorno por vez: " + a};
        } else {
            arquivo = a;
        }
    }
    if (!arquivo)
        throw ErroUso{"falta o arquivo de retorno"};

    TbsCobranca c;
    c.NomeArquivo = *arquivo;
    try {
        // The file is read in full before --banco and --layout are checked, because the bank and
        // layout they are compared with come from reading it.
        c.LerRetorno();
    } catch (const ErroCobranca& x) {
        throw Recusa{x.what()};
    }
    if (banco && c.BancoRetorno() != *banco) {
        c.Titulos.Clear();
        const ClasseBanco* classe = ClasseDoBanco(*banco);
        // A bank without a class, or a class without a name function, gives an empty name in the
        // message instead of a call through nothing.
        const std::string nome = classe && classe->GetNomeBanco ? classe->GetNomeBanco() : std::string();
        throw Recusa{"Arquivo " + *arquivo + ", linha 1: " + Formatar("Este não é um retorno de cobrança do banco %s - %s", {*banco, nome})
                     + " (o arquivo é do banco " + c.BancoRetorno() + ")"};
    }
    // Here --layout does not choose how the file is read; it only demands that the layout found is
    // the one named.
    if (layout && c.LayoutArquivo != *layout) {
        c.Titulos.Clear();
        throw Recusa{"Arquivo " + *arquivo + ", linha 1: o arquivo é " + std::string(nomeLayout(c.LayoutArquivo)) + " e foi pedido "
                     + std::string(nomeLayout(*layout))};
    }
    // On standard error, so that the rows on standard output can go straight to another program.
    for (const auto& aviso : c.Avisos())
        err << "aviso: " << aviso.texto << '\n';
    if (formato == "relatorio") {
        for (const auto& l : c.Relatorio())
            out << l << '\n';
        return 0;
    }
    // The eighteen names stand in the same order as `colunas` below; a column added to one must be
    // added to the other at the same place.
    out << "tipo_ocorrencia\tocorrencia_original\tmotivo\tnosso_numero\tseu_numero\tcarteira\tespecie\tvencimento\t"
           "valor_documento\tdespesa_cobranca\tabatimento\tdesconto\tmora_juros\toutros_creditos\toutras_despesas\tiof\t"
           "data_credito\tsacado\n";
    for (int i = 0; i < c.Titulos.Count(); ++i) {
        const TbsTitulo& t = c.Titulos[i];
        const std::string colunas[] = {std::string(NomeDoValor(t.TipoOcorrencia)), campo(t.OcorrenciaOriginal),
                                       campo(t.MotivoRejeicaoComando), campo(t.NossoNumero), campo(t.SeuNumero),
                                       campo(t.Carteira), std::string(NomeDoValor(t.EspecieDocumento)),
                                       data(t.DataVencimento), valor(t.ValorDocumento), valor(t.ValorDespesaCobranca),
                                       valor(t.ValorAbatimento), valor(t.ValorDesconto), valor(t.ValorMoraJuros),
                                       valor(t.ValorOutrosCreditos), valor(t.ValorOutrasDespesas), valor(t.ValorIOF),
                                       data(t.DataCredito), campo(t.Sacado.Nome)};
        // The tab goes before each column but the first, so a row has no empty column at its end.
        for (std::size_t k = 0; k < std::size(colunas); ++k)
            out << (k ? "\t" : "") << colunas[k];
        out << '\n';
    }
    return 0;
}

// The one place where exceptions become exit statuses: 2 for ErroUso, 1 for Recusa and for other
// standard exceptions, and otherwise whatever the command returned.
template <class F>
int executar(F f, std::string_view uso, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        return f(args, out, err);
    } catch (const ErroUso& e) {
        err << "kelvo-boleto: " << e.mensagem << '\n' << uso << '\n';
        return 2;
    } catch (const Recusa& e) {
        err << "kelvo-boleto: " << e.mensagem << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "kelvo-boleto: " << e.what() << '\n';
        return 1;
    }
}

} // namespace

// `erro` is written only when false is returned. By then the component may hold values from
// [arquivo] but no title of this file. Exceptions other than Recusa pass through to the caller.
bool LerEntradaTitulos(const std::string& caminho, TbsCobranca& cobranca, std::string& erro)
{
    try {
        Entrada(caminho, cobranca).ler();
        return true;
    } catch (const Recusa& r) {
        erro = r.mensagem;
    }
    return false;
}

int remessaMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return executar(remessa, usoRemessa, args, out, err);
}

int retornoMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return executar(retorno, usoRetorno, args, out, err);
}

} // namespace tools
