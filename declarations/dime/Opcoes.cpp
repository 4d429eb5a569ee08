/*
 * Keeps the record 21 options in one table and answers two questions from it: which code each
 * option starts with, and why a typed value is refused. valoresPadrao() and recusaOpcao() walk the
 * table that opcoesDime() builds, so a choice or default changed there reaches both. A refusal is
 * a full sentence for the user.
 */
#include "declarations/dime/Opcoes.h"

#include "base/Text.h"

namespace declaracoes::dime {

const std::vector<Opcao>& opcoesDime()
{
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // codes are not positions: REGIME_APURACAO offers 2, 3, 7 and 9.
    static const std::vector<Opcao> opcoes = {
        {"TIPO_DECLARACAO", "Tipo de Declaração",
         {{"1 - Normal", 1}, {"2 - Encerramento de Atividades", 2}, {"3 - Saída do Regime de Estimativa Fiscal", 3}},
         1, false},
        {"REGIME_APURACAO", "Regime de Apuração",
         {{"2 - Normal", 2},
          {"3 - Estimativa Fiscal", 3},
          {"7 - Bares, Restaurantes e Similares", 7},
          {"9 - Produtor Primário (Se o Declarante tiver inscrição no CPP)", 9}},
         2, false},
        {"PORTE_EMPRESA", "Porte Empresa",
         {{"1 - MicroEmpresa", 1}, {"2 - Empresa de Pequeno Porte", 2}, {"3 - Normal", 3}, {"9 - Produtor Primário", 9}},
         3, true},
        {"APURACAO_CONSOLIDADA", "Apuração Consolidada",
         {{"1 - Não é Apuração Consolidada", 1}, {"2- É Estabelecimento Consolidador", 2}, {"3 - Estabelecimento Consolidado", 3}},
         1, true},
        {"APURACAO_CENTRALIZADA", "", {{"1", 1}}, 1, false},
        {"TRANSFERENCIA_CREDITO", "Transferência Créditos no Período",
         {{"1 - Não Transferiu nem Recebeu Créditos", 1},
          {"2- Transferiu Créditos", 2},
          {"3 -Recebeu Créditos", 3},
          {"4 -Transferiu e Recebeu Créditos ", 4}},
         1, true},
        {"CREDITOS_PRESUMIDOS", "Tem Créditos Presumidos", {{"Sim", 1}, {"Não", 2}}, 2, true},
        {"CREDITOS_INCENTIVOS_FISCAIS", "Tem Créditos por Incentivos Fiscais",
         {{"1 - Sim", 1}, {"2- Não", 2}, {"3 -Informação Desnecessária", 3}}, 3, true},
        {"MOVIMENTO", "Movimento",
         {{"1- Sem Movimento e Sem Saldos", 1}, {"2- Sem Movimento e Com Saldos", 2}, {"3- Com Movimento", 3}}, 3, true},
        {"SUBSTITUTO_TRIBUTARIO", "Substituto Tributário", {{"1 - Sim", 1}, {"2- Não", 2}, {"3 -Substituto Solidário", 3}}, 1,
         true},
        {"ESCRITA_CONTABIL", "Escrita Contábil",
         {{"1 - Sim é Estabelecimento Principal", 1},
          {"2- Não", 2},
          {"3 -Sim, dados informados no Estabelecimento Principal", 3}},
         1, true},
        {kQuantidadeTrabalhadores, "Quantidade de Trabalhadores", {}, 1, true},
    };
    return opcoes;
}

ValoresOpcoes valoresPadrao()
{
    ValoresOpcoes v;
    for (const Opcao& o : opcoesDime())
        v[o.nome] = o.padrao;
    return v;
}

std::string recusaOpcao(const std::string& nome, const std::string& valor)
{
    for (const Opcao& o : opcoesDime()) {
        if (nome != o.nome)
            continue;
        // Tested before the value, so a fixed option refuses even its own default: REGIME_APURACAO
        // with "2" gets this message.
        if (!o.habilitada)
            return "A opção " + nome + " da dime não se altera (fica " + std::to_string(o.padrao) + ").";
        if (o.escolhas.empty()) {
            // The length test comes before std::stoi and also sets the upper limit: five digits
            // reach at most 99999, so the conversion cannot overflow. "00012" passes as 12; "0"
            // and "100000" do not.
            if (base::text::isDigits(valor) && valor.size() <= 5 && std::stoi(valor) >= 1)
                return {};
            return "A opção " + nome + " aceita um número de 1 a " + std::to_string(kMaximoTrabalhadores) + "; não \""
                   + valor + "\".";
        }
        std::string lista;
        for (const Escolha& e : o.escolhas) {
            // Compared as text, so "1" matches code 1 but "01" does not.
            if (std::to_string(e.codigo) == valor)
                return {};
            lista += ' ' + std::to_string(e.codigo);
        }
        return "A opção " + nome + " aceita um destes valores:" + lista + "; não \"" + valor + "\".";
    }
    // Reached only for a name that no entry has, since a matching one returns above. Fixed options
    // are left out of the list.
    std::string nomes;
    for (const Opcao& o : opcoesDime())
        if (o.habilitada)
            nomes += ' ' + std::string(o.nome);
    return "A declaração dime não tem a opção " + nome + "; as suas opções são:" + nomes + " CheckBox2.";
}

} // namespace declaracoes::dime
