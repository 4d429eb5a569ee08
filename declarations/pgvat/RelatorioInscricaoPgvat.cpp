/*
 * Turns the participants with an invalid registration into rows of the shared inconsistency report
 * and shows it in the preview.
 */
#include "declarations/pgvat/RelatorioInscricaoPgvat.h"

#include "framework/Preview.h"

#include <string>

namespace declaracoes::pgvat {

efd::RB_Inscricao relatorioInscricao(const std::vector<Inconsistencia>& linhas)
{
    efd::Inconsistencias r;
    r.reserve(linhas.size());
    for (const Inconsistencia& i : linhas) {
        efd::Inconsistencia l;
        // The section title and column headings travel with each row, so they are repeated here.
        l.titulo = kTituloInscricao;
        l.tituloCodigo = "Código";
        l.tituloNome = "Nome";
        l.tituloDetalhe = "Inscrição Estadual";
        l.tituloUf = "UF";
        l.codigo = std::to_string(i.codigo);
        l.nome = i.nome;
        l.detalhe = i.inscricao;
        l.uf = i.uf;
        r.push_back(std::move(l));
    }
    return efd::RB_Inscricao(std::move(r));
}

void visualizaRelatorioInscricao(const std::vector<Inconsistencia>& linhas)
{
    if (linhas.empty())
        return;
    // Must stay alive until Execute returns, since the callback holds it by reference.
    const efd::RB_Inscricao relatorio = relatorioInscricao(linhas);
    framework::TF_Preview preview;
    preview.Execute([&relatorio] { return relatorio.monta(); });
}

} // namespace declaracoes::pgvat
