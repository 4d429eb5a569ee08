/*
 * Turns the lines of a bank's return file into checked, decoded values. A reader starts with
 * IniciarRetorno, which clears the titles and checks the record length, then for CNAB400 calls
 * LerCabecalho400, which checks the header and the structure of the whole file. Detail lines go
 * through Decodificar, and LerDetalhe400 copies the decoded record into a title. Faults are thrown
 * as errors, and those tied to a line carry the file's name and the line number.
 */
#include "Retorno.h"

#include "Campos.h"

#include "bankslip/Erro.h"

namespace bankslip::bancos {

void LeitorRetorno::Falhar(int numero, const std::string& mensagem) const
{
    throw ErroCobranca("Arquivo " + cobranca_.NomeArquivo + ", linha " + std::to_string(numero) + ": " + mensagem);
}

textfile::Record LeitorRetorno::Decodificar(const textfile::RecordLayout& layout, int numero) const
{
    // The layout's error is thrown again with the file and line; Falhar never returns, so no
    // record is needed after it.
    try {
        return layout.decode(Linha(numero));
    } catch (const textfile::RecordError& e) {
        Falhar(numero, e.what());
    }
}

void LeitorRetorno::ExigirEstrutura400() const
{
    const int n = Linhas();
    // A header and a trailer are the least a file can have. The count is tested first because
    // Linha(0) would index before the start of the list.
    if (n < 2 || Posicoes(Linha(n), 1, 1) != "9")
        throw ErroCobranca(Formatar("Arquivo %s incompleto: a última linha (%d) não é um registro trailer",
                                    {cobranca_.NomeArquivo, std::to_string(n)}));
    for (int i = 1; i <= n; ++i) {
        const std::string sequencia = Posicoes(Linha(i), 395, 6);
        std::string esperada = std::to_string(i);
        // Fills with zeros to six places, so 12 becomes "000012". The min keeps the unsigned
        // subtraction from wrapping once the number has seven digits; such a line cannot match six
        // positions and is refused.
        esperada.insert(0, 6 - std::min<std::size_t>(6, esperada.size()), '0');
        if (sequencia != esperada)
            Falhar(i, "número sequencial \"" + sequencia + "\", esperado " + esperada + " (posições 395 a 400)");
    }
}

std::string Texto(const textfile::Record& r, std::string_view campo)
{
    const auto* t = r.get(campo).text();
    // A field that holds no text value reads as empty instead of failing.
    if (!t)
        return {};
    const auto fim = t->find_last_not_of(' ');
    const auto inicio = t->find_first_not_of(' ');
    // The test for npos comes before substr, which would throw on a start of npos. For " 12 " the
    // start is 1 and the end 2, so two characters are taken.
    return fim == std::string::npos ? std::string() : t->substr(inicio, fim - inicio + 1);
}

base::Money Valor(const textfile::Record& r, std::string_view campo)
{
    const auto* m = r.get(campo).money();
    // A field without an amount and one holding zero look the same to the caller.
    return m ? *m : base::Money();
}

base::DateTime Data(const textfile::Record& r, std::string_view campo)
{
    const auto* d = r.get(campo).date();
    return d ? *d : base::DateTime();
}

int Inteiro(const textfile::Record& r, std::string_view campo)
{
    const auto v = r.get(campo).toInteger();
    return v ? static_cast<int>(*v) : 0;
}

TTipoInscricao InscricaoLida(std::string_view codigo)
{
    if (codigo == "01" || codigo == "1")
        return tiPessoaFisica;
    if (codigo == "02" || codigo == "2")
        return tiPessoaJuridica;
    return tiOutro;
}

void IniciarRetorno(TbsCobranca& c, const std::vector<std::string>& linhas, int comprimento, TLayoutArquivo layout)
{
    // Cleared before any check, so a refused file leaves no titles from an earlier reading.
    c.Titulos.Clear();
    if (linhas.empty())
        bankslip::Falhar("O retorno está vazio. Não há dados para processar", {});
    // Only the first line is measured here, in characters rather than bytes.
    const std::size_t n = ContarCaracteres(linhas.front());
    if (n != static_cast<std::size_t>(comprimento)) {
        // Set before the failure is raised, so that the caller still sees laOutro after catching
        // it. An empty file fails earlier and leaves LayoutArquivo as it was.
        c.LayoutArquivo = laOutro;
        bankslip::Falhar("Tamanho de registro diferente de %d bytes. Tamanho = %d bytes",
                         {std::to_string(comprimento), std::to_string(n)});
    }
    c.LayoutArquivo = layout;
}

TbsCedente LerCabecalho400(const LeitorRetorno& leitor, std::string_view banco, const std::string& nomeBanco,
                           std::string_view naoRetorno)
{
    const TbsCobranca& c = leitor.Cobranca();
    const std::string& cabecalho = leitor.Linha(1);
    // The kind of file and then the bank are checked before the structure, so that a file of
    // another kind or bank gets its own message and not one about trailers or sequence numbers.
    if (Posicoes(cabecalho, 1, 19) != "02RETORNO01COBRANCA")
        throw ErroCobranca(c.NomeArquivo + std::string(naoRetorno));
    if (Posicoes(cabecalho, 77, 3) != banco)
        throw ErroCobranca(Formatar("Este não é um retorno de cobrança do banco %s - %s", {banco, nomeBanco}) + " (arquivo "
                           + c.NomeArquivo + ", linha 1, posições 77 a 79: \"" + Posicoes(cabecalho, 77, 3) + "\")");
    leitor.ExigirEstrutura400();
    // Only the name and the bank are filled in; the inscription and account come from each detail
    // through LerDetalhe400.
    TbsCedente cedente;
    cedente.Nome = Aparado(Posicoes(cabecalho, 47, 30));
    cedente.ContaBancaria.Banco.SetCodigo(Posicoes(cabecalho, 77, 3));
    return cedente;
}

void LerDetalhe400(const textfile::Record& d, TbsTitulo& t)
{
    // The detail layout must use these field names. A field with no value becomes an empty text, a
    // zero amount or an unset date, and overwrites what the title held.
    t.Cedente.TipoInscricao = InscricaoLida(Texto(d, "Cedente.TipoInscricao"));
    t.Cedente.NumeroCPFCGC = Texto(d, "Cedente.NumeroCPFCGC");
    auto& conta = t.Cedente.ContaBancaria;
    conta.CodigoAgencia = Texto(d, "Cedente.ContaBancaria.CodigoAgencia");
    conta.NumeroConta = Texto(d, "Cedente.ContaBancaria.NumeroConta");
    conta.DigitoConta = Texto(d, "Cedente.ContaBancaria.DigitoConta");
    t.SeuNumero = Texto(d, "SeuNumero");
    t.NossoNumero = Texto(d, "NossoNumero");
    t.Carteira = Texto(d, "Carteira");
    t.OcorrenciaOriginal = Texto(d, "TipoOcorrencia");
    t.ValorDocumento = Valor(d, "ValorDocumento");
    t.ValorDespesaCobranca = Valor(d, "ValorDespesaCobranca");
    t.ValorIOF = Valor(d, "ValorIOF");
    t.ValorAbatimento = Valor(d, "ValorAbatimento");
    t.ValorDesconto = Valor(d, "ValorDesconto");
    t.ValorMoraJuros = Valor(d, "ValorMoraJuros");
    t.ValorOutrosCreditos = Valor(d, "ValorOutrosCreditos");
    t.DataCredito = Data(d, "DataCredito");
    t.Sacado.Nome = Texto(d, "Sacado.Nome");
}

} // namespace bankslip::bancos
