/*
 * Numbers the pages of a register by book and page, carries the position on to the next register
 * through the sequence, and formats such numbers for print.
 */
#include "assessment/NumeracaoLivro.h"

namespace assessment {

std::vector<FolhaLivro> numeraRegistro(int paginas, const ConfiguracaoLivro& config, SequenciaLivro& sequencia)
{
    std::vector<FolhaLivro> folhas;
    folhas.reserve(static_cast<size_t>(paginas > 0 ? paginas : 0));
    const std::int64_t porLivro = config.paginasPorLivro;
    const std::int64_t novo = config.paginaInicialNovoLivro;
    std::int64_t livro = 0;
    std::int64_t folha = 0;
    for (int n = 1; n <= paginas; ++n) {
        if (livro == 0)
            livro = sequencia.primeiroLivro;
        folha = n - 1 + sequencia.primeiraPagina;
        const bool cheio = porLivro != 0 && folha > porLivro;
        if (cheio && novo == 2)
            ++livro;
        if (cheio && ((folha < novo && novo > 2) || novo == 2)) {
            folha = novo;
            // Moves the base so that the next n goes on from the new page: with 50 per book and
            // novo 2, base 49 becomes 0, and n = 4 gives page 3.
            sequencia.primeiraPagina = novo - porLivro - 1 + sequencia.primeiraPagina;
        }
        folhas.push_back({livro, folha});
    }
    if (paginas > 0) {
        sequencia.primeiraPagina = folha + 1;
        sequencia.primeiroLivro = livro;
    }
    return folhas;
}

QString numeroLivro(std::int64_t n)
{
    const bool negativo = n < 0;
    QString digitos = QString::number(negativo ? -n : n).rightJustified(3, u'0');
    // Stopping above 0 keeps a dot off the front: 123456 becomes 123.456.
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, u'.');
    return negativo ? u'-' + digitos : digitos;
}

} // namespace assessment
