/*
 * Maps caption phrases and history sub-items to the parameters that the adjustment entries work
 * with. The phrase functions return at the first substring found, so the order of their tests is
 * part of the result. For reimbursements the results chain: a stored sub-item becomes a whole
 * number, the number a table name, and the name a column layout.
 */
#include "assessment/RegrasLancamento.h"

#include <cmath>

namespace assessment {

GrupoLancamento grupoDoTipo(const QString& tipo)
{
    if (tipo.contains(QStringLiteral("ICMS")))
        return GrupoLancamento::ICMS;
    if (tipo.contains(QStringLiteral("IPI")))
        return GrupoLancamento::IPI;
    if (tipo.contains(QStringLiteral("ST")))
        return GrupoLancamento::ST;
    if (tipo.contains(QStringLiteral("DIFAL")) || tipo.contains(QStringLiteral("FCP")))
        return GrupoLancamento::DIFAL;
    return GrupoLancamento::Invalido;
}

ClasseHistorico classeDaLista(const QString& detalhe)
{
    if (detalhe.contains(QStringLiteral("Outros Débitos")))
        return {'D', 0, 0};
    if (detalhe.contains(QStringLiteral("Estorno de Créditos")))
        return {'C', 1, 0};
    if (detalhe.contains(QStringLiteral("Outros Créditos")))
        return {'C', 0, 0};
    if (detalhe.contains(QStringLiteral("Estorno de Débitos")))
        return {'D', 1, 0};
    if (detalhe.contains(kExtraApuracao))
        return {'D', 0, 1};
    return {'E', 0, 0};
}

ClasseHistorico classeDoEditor(GrupoLancamento grupo, const QString& detalhe)
{
    if (detalhe.contains(QStringLiteral("Outros Débitos")))
        return {'D', 0, 0};
    // An IPI editor skips this test, so the extra-assessment phrase ends as E/0/0 there, while
    // classeDaLista gives D/0/1 for the same words.
    if (grupo != GrupoLancamento::IPI && detalhe.contains(kExtraApuracao))
        return {'D', 0, 1};
    if (detalhe.contains(QStringLiteral("Estorno de Créditos")))
        return {'C', 1, 0};
    if (detalhe.contains(QStringLiteral("Outros Créditos")))
        return {'C', 0, 0};
    if (detalhe.contains(QStringLiteral("Estorno de Débitos")))
        return {'D', 1, 0};
    return {'E', 0, 0};
}

int codigoSubItem(double codigoSubitem)
{
    // 2.1799999 times 100 is 217.99999, which a bare cast would cut to 217 and so miss its case in
    // tabelaRessarcimento.
    return static_cast<int>(std::lround(codigoSubitem * 100.0));
}

QString tabelaRessarcimento(int codSubItem)
{
    switch (codSubItem) {
    case 218: case 219: case 704: case 705: case 706: case 707: case 729: case 730:
        return QStringLiteral("Q25");
    case 210: case 211:
        return QStringLiteral("Q26");
    case 701: case 702:
        return QStringLiteral("Q27");
    case 220: case 221: case 223: case 740: case 741: case 744: case 745:
        return QStringLiteral("Q28");
    default:
        // The empty name matches no layout below, so such a history shows no reimbursement column.
        return {};
    }
}

LeiauteRessarcimento leiauteRessarcimento(const QString& tipoTabela)
{
    // The values follow the field order of the struct: ie, nota, datas, autorizacao, tituloIe.
    if (tipoTabela == QStringLiteral("Q25"))
        return {true, false, false, false, QStringLiteral("I.E.")};
    if (tipoTabela == QStringLiteral("Q26"))
        return {true, true, true, false, QStringLiteral("I.E.Substituído")};
    if (tipoTabela == QStringLiteral("Q27"))
        return {true, true, false, false, QStringLiteral("I.E.Substituído")};
    if (tipoTabela == QStringLiteral("Q28"))
        return {false, false, false, true, QStringLiteral("I.E.")};
    return {};
}

} // namespace assessment
