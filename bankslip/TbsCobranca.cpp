/*
 * Writes remittance files and reads return files of collection titles, leaving the record contents
 * to the handler found by the bank's three-digit code. Writing pulls titles one at a time: the
 * handler's parts append lines to a buffer, which goes to a staged file after each title, and the
 * file is committed at the end. Reading loads the whole file, takes the layout and the bank from
 * its first line, checks the line lengths and passes all lines to the handler. File errors are
 * rethrown as ErroCobranca.
 */
#include "bankslip/TbsCobranca.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"

#include "textfile/FileError.h"
#include "textfile/StagedTextFile.h"
#include "textfile/TextLines.h"

#include <filesystem>
#include <system_error>

namespace bankslip {
namespace {

constexpr std::string_view avisoUtf8 =
    "; o arquivo está em UTF-8 sem marca de ordem de bytes; arquivos CNAB são gravados em Windows-1252";

} // namespace

bool TbsCobranca::GerarRemessa()
{
    // The lambda holds k by reference, so it must not outlive this call. An empty list gives
    // nullptr at once and is refused by the other overload.
    int k = 0;
    return GerarRemessa([this, &k]() -> const TbsTitulo* { return k < Titulos.Count() ? &Titulos[k++] : nullptr; });
}

bool TbsCobranca::GerarRemessa(const std::function<const TbsTitulo*()>& proximo)
{
    // Reset before the first possible refusal, so a failed run reports zero lines and titles
    // instead of the previous counts.
    avisos_.clear();
    linhasGravadas_ = 0;
    titulosGravados_ = 0;
    const TbsTitulo* dado = proximo();
    if (!dado)
        Falhar("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia", {});
    // The first title opens and closes the file: it is kept while the others pass.
    TbsTitulo primeiro;
    // A copy is needed because the pointer is good only until proximo runs again, while Fechar
    // still takes the first title at the end.
    primeiro.Assign(*dado);
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste)
        TipoMovimento = tmRemessa;
    const std::string codigo = FormatarCampo(primeiro.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
    const auto gerar = OperacaoDoBanco(codigo, &ClasseBanco::GerarRemessa, ChamadaBanco::GerarRemessa);
    const ClasseBanco* classe = ClasseDoBanco(codigo);
    if (!classe->PartesRemessa) {
        // A bank without remittance files refuses in its own words.
        std::vector<std::string> nenhuma;
        // The line after this call is reached only if the handler returns instead of throwing.
        gerar(*this, nenhuma);
        FalharOperacaoIndisponivel(codigo, ChamadaBanco::GerarRemessa);
    }
    const RemessaEmPartes partes = classe->PartesRemessa(*this);
    // The file is written as the lines come: a refusal at any title abandons it, and the target
    // stays as it was.
    std::vector<std::string> linhas;
    int escritas = 0;
    try {
        // Declared inside the try, so an exception from proximo or from a handler part destroys it
        // before commit.
        textfile::StagedTextFile arquivo(NomeArquivo);
        const auto gravar = [&] {
            for (const auto& l : linhas)
                arquivo.file().writeLine(l);
            // The count must be raised before clear empties the buffer. With one opening line and
            // two titles of one line each, Fechar gets n = 2 and escritas = 3, its own lines not
            // yet counted.
            escritas += static_cast<int>(linhas.size());
            linhas.clear();
        };
        partes.Abrir(*this, primeiro, linhas);
        partes.Titulo(*this, primeiro, 0, linhas);
        gravar();
        int n = 1;
        while (const TbsTitulo* t = proximo()) {
            partes.Titulo(*this, *t, n++, linhas);
            gravar();
        }
        partes.Fechar(*this, primeiro, n, escritas, linhas);
        gravar();
        arquivo.commit();
        titulosGravados_ = n;
    } catch (const textfile::FileError& e) {
        throw ErroCobranca(e.what());
    }
    linhasGravadas_ = escritas;
    return true;
}

bool TbsCobranca::LerRetorno()
{
    Titulos.Clear();
    avisos_.clear();
    bancoRetorno_.clear();
    try {
        return lerRetorno();
    } catch (...) {
        // The handler may have added titles before it failed; the bare throw passes the same
        // exception on.
        Titulos.Clear();
        throw;
    }
}

bool TbsCobranca::lerRetorno()
{
    std::error_code ec;
    // With ec these checks do not throw: a path that cannot be examined gives false here and is
    // then refused as not found.
    if (std::filesystem::is_directory(NomeArquivo, ec))
        Falhar("%s é uma pasta, não um arquivo de retorno", {NomeArquivo});
    if (!std::filesystem::is_regular_file(NomeArquivo, ec))
        Falhar("O arquivo %s não foi localizado", {NomeArquivo});
    textfile::TextLines arquivo;
    try {
        arquivo = textfile::readLines(NomeArquivo);
    } catch (const textfile::FileError& e) {
        throw ErroCobranca(e.what());
    }
    if (!arquivo.problems.empty()) {
        const auto& p = arquivo.problems.front();
        Falhar("Arquivo %s, linha %d: %s na coluna %d",
               {NomeArquivo, std::to_string(p.line), p.message, std::to_string(p.column)});
    }
    if (arquivo.lines.empty())
        Falhar("Arquivo %s: o retorno está vazio. Não há dados para processar", {NomeArquivo});

    // Without a byte-order mark the text is read as Windows-1252, so an "ã" saved in UTF-8 counts
    // as two characters and a line of 400 measures 401. That is why the hint goes with the length
    // errors.
    const std::string_view utf8 = arquivo.looksLikeUtf8 ? avisoUtf8 : std::string_view();
    const std::string& primeira = arquivo.lines.front().text;
    const std::size_t comprimento = ContarCaracteres(primeira);
    std::string codigo;
    std::string_view nomeLayout;
    if (comprimento == 240) {
        LayoutArquivo = laCNAB240;
        nomeLayout = "CNAB240";
        if (Posicoes(primeira, 143, 1) != "2")
            throw ErroCobranca(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 (linha 1, posição 143: \""
                               + Posicoes(primeira, 143, 1) + "\")");
        codigo = Posicoes(primeira, 1, 3);
    } else if (comprimento == 400) {
        LayoutArquivo = laCNAB400;
        nomeLayout = "CNAB400";
        if (Posicoes(primeira, 1, 19) != "02RETORNO01COBRANCA")
            throw ErroCobranca(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400 (linha 1, posições 1 a 19: \""
                               + Posicoes(primeira, 1, 19) + "\")");
        codigo = Posicoes(primeira, 77, 3);
    } else {
        LayoutArquivo = laOutro;
        throw ErroCobranca(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400 (linha 1: "
                           + std::to_string(comprimento) + " caracteres)" + std::string(utf8));
    }
    std::vector<std::string> linhas;
    linhas.reserve(arquivo.lines.size());
    for (auto& l : arquivo.lines) {
        const std::size_t n = ContarCaracteres(l.text);
        if (n != comprimento)
            Falhar("Arquivo %s, linha %d: %d caracteres, o layout %s tem %d",
                   {NomeArquivo, std::to_string(l.number), std::to_string(n), nomeLayout,
                    std::to_string(comprimento) + std::string(utf8)});
        // The move takes the text that primeira refers to, so primeira must not be read once this
        // loop has started; codigo and comprimento were taken from it before.
        linhas.push_back(std::move(l.text));
    }
    TipoMovimento = tmRetorno;
    // Set before the lookup, so BancoRetorno still names the code when no handler serves it.
    bancoRetorno_ = codigo;
    // Only the lookup stands inside the try: its error gains the place of the code in the file,
    // while errors of the handler itself pass unchanged.
    bool (*ler)(TbsCobranca&, const std::vector<std::string>&) = nullptr;
    try {
        ler = OperacaoDoBanco(codigo, &ClasseBanco::LerRetorno, ChamadaBanco::LerRetorno);
    } catch (const ErroCobranca& e) {
        throw ErroCobranca(std::string(e.what()) + " (arquivo " + NomeArquivo + ", linha 1, posições "
                           + (LayoutArquivo == laCNAB240 ? "1 a 3" : "77 a 79") + ": \"" + codigo + "\")");
    }
    // A false result throws nothing, so the catch in LerRetorno does not run and the titles are
    // dropped here.
    if (!ler(*this, linhas)) {
        Titulos.Clear();
        return false;
    }
    return true;
}

} // namespace bankslip
