#pragma once
// The rules by which the assessment detail makes its controls editable or locked, as functions of
// what they depend on, so that each can be checked without a screen.

#include "db/Value.h"

#include <string>

namespace base {
class DateTime;
}

namespace assessment {

// Block K: the company's obligation (its start date, Null when it has none) on or before the
// period's first day checks "Gerar Bloco K" and locks it.
bool blocoKObrigatorio(const db::Value& vigenciaBlocoK, const base::DateTime& dataInicial);

// The block-K group, the completeness choice and the production choice (chkGeraBlocoKClick), and
// the production choice after a completeness choice (rdgBlocoKCompletoClick): only while "Gerar
// Bloco K" is checked and the row is not closed; production only for "Completo" and
// "Simplificado" (items 0 and 1).
bool grupoBlocoKHabilitado(bool gerarBlocoK, bool fechada);
bool producaoBlocoKHabilitada(int itemCompleto, bool fechada);

// The establishment classification: for an industrial activity (item 0) in layout "014" only.
bool classificacaoVisivel(int atividade, const std::string& versaoEfd);

// The return history: while "Gera Registro C197" is enabled and both automatic return adjustments
// are checked.
bool historicoDevolucaoHabilitado(bool c197Habilitado, bool outrosDebitos, bool estornoCreditos);

// PERMITE_ALT_PERIODO_APURACAO: 1 makes the final date editable; 0 resets it to the month's end
// whenever the initial date is left; any other value (or no settings row) does neither.
bool dataFinalEditavel(const db::Value& permiteAlterarPeriodo);
bool dataFinalSegueInicial(const db::Value& permiteAlterarPeriodo);

} // namespace assessment
