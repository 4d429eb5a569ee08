/*
 * Turns settings and row values into yes or no answers, keeping no state; both period rules go
 * through one reader of the setting, so a Null or unreadable one satisfies neither.
 */
#include "assessment/RegrasDetalhe.h"

#include "base/DateTime.h"

namespace assessment {

bool blocoKObrigatorio(const db::Value& vigenciaBlocoK, const base::DateTime& dataInicial)
{
    if (vigenciaBlocoK.isNull())
        return false;
    // Both sides lose their time of day, so an obligation starting on the period's first day
    // counts whatever hour it carries.
    return vigenciaBlocoK.toDateTime().date().msecs() <= dataInicial.date().msecs();
}

bool grupoBlocoKHabilitado(bool gerarBlocoK, bool fechada)
{
    return gerarBlocoK && !fechada;
}

bool producaoBlocoKHabilitada(int itemCompleto, bool fechada)
{
    return itemCompleto <= 1 && !fechada;
}

bool classificacaoVisivel(int atividade, const std::string& versaoEfd)
{
    return atividade == 0 && versaoEfd == "014";
}

bool historicoDevolucaoHabilitado(bool c197Habilitado, bool outrosDebitos, bool estornoCreditos)
{
    return c197Habilitado && outrosDebitos && estornoCreditos;
}

namespace {

int permite(const db::Value& v)
{
    if (v.isNull())
        return -1;
    try {
        return v.toInt();
    } catch (...) {
        // -1 is neither 0 nor 1, the two values tested below.
        return -1;
    }
}

} // namespace

bool dataFinalEditavel(const db::Value& permiteAlterarPeriodo)
{
    return permite(permiteAlterarPeriodo) == 1;
}

bool dataFinalSegueInicial(const db::Value& permiteAlterarPeriodo)
{
    return permite(permiteAlterarPeriodo) == 0;
}

} // namespace assessment
