/*
 * Computes the tax figures of a fiscal note line by line and writes the note with its items to the
 * database. A caller starts from notaSaida or notaEntrada, completes the Nota and its items, and
 * hands it to NotaWriter::grava. That method passes each item to calculaLinha, which touches no
 * database, sums the results for the header, then inserts the header, the row of the exit or entry
 * module, and the items with their module rows. The order matters because each later row carries
 * the key of an earlier one. The prepared statements are shared by all the notes one writer saves.
 */
#include "database/demo/NotaBuilder.h"

#include "db/Connection.h"
#include "db/Statement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace database::demo {

using namespace regras;

namespace {

// Tells the exempt and untaxed CSTs, 40 and 41, from the other codes without tax. Only these send
// a line to isentas; suspended or deferred ones fall to outras in repartePorCst.
bool cstIsento(std::string_view cst)
{
    const int t = cstTributacao(cst);
    return t == 40 || t == 41;
}

// Integer division leaves the first digit of a four-digit CFOP: 7101 / 1000 is 7, while 6101 gives
// 6.
bool exportacao(int cfop)
{
    return cfop / 1000 == 7;
}

// A participant abroad carries "EX" as its state and must not count as interstate, or an import
// would reach the DIFAL branches of calculaLinha. SP with RJ is interstate; SP with SP and SP with
// EX are not.
bool interestadual(const Nota& n)
{
    return n.ufEmpresa != n.ufParticipante && n.ufParticipante != "EX";
}

// The sale to a non-contributor in another state, whose DIFAL and poverty fund go to the
// destination (on an exit; on an entry, the return of such a sale).
bool vendaNaoContribuinte(const Nota& n, const Item& i)
{
    // Both conditions hold for exits and returns alike, so a return undoes DIFAL only if its note
    // also carries indIeDest 9 and the customer's state. Without them the return is computed as a
    // plain entry.
    if (!interestadual(n) || n.indIeDest != 9)
        return false;
    if (n.saida)
        return i.cfop == 6107 || i.cfop == 6108;
    return devolucaoDeVenda(i.cfop);
}

// Use, consumption and fixed assets: the company is the final consumer of what it bought.
bool entradaConsumo(int cfop)
{
    // Dropping the first digit lets one test cover purchases inside the state, from another state
    // and from abroad: 1556, 2556 and 3556 all give 556.
    const int c = cfop % 1000;
    return c == 556 || c == 551 || c == 407;
}

// The isentas/outras split of the book: exempt CSTs put the accounting value in isentas; taxed
// lines put the reduced part in isentas and the rest beyond the base in outras; everything else
// (deferred, suspended, charged before, exports) goes to outras.
void repartePorCst(Linha& l, const Item& i, bool tributada)
{
    // Needs valorContabil, baseIcms and valorReducaoBase already set in the line. With an
    // accounting value of 1050, a base of 800 and a reduction of 200, isentas gets 200 and outras
    // the remaining 50, which may be IPI or ST that is in the note's value but not in the ICMS
    // base.
    if (tributada) {
        l.isentas = l.valorReducaoBase;
        l.outras = arredonda(l.valorContabil - l.baseIcms - l.isentas);
        return;
    }
    // The export test comes on top of the CST because export lines are often coded 41; without it
    // their value would land in isentas instead of outras.
    if (cstIsento(i.cst) && !exportacao(i.cfop))
        l.isentas = l.valorContabil;
    else
        l.outras = l.valorContabil;
}

} // namespace

// Starts a note issued by the company itself (emitente 0), with the exit date equal to the issue
// date. Model, series, number, items and the rest keep the defaults of Nota until the caller sets
// them.
Nota notaSaida(int empresa, std::string ufEmpresa, std::int64_t entidade, std::string ufParticipante,
                 base::DateTime dia)
{
    Nota n;
    n.empresa = empresa;
    n.saida = true;
    n.emitente = 0;
    n.ufEmpresa = std::move(ufEmpresa);
    n.ufParticipante = std::move(ufParticipante);
    n.entidade = entidade;
    n.emissao = dia;
    n.entrada = dia;
    return n;
}

// Builds on notaSaida and turns the two fields that differ: the direction and the issuer, here the
// other party. The entry date starts equal to the issue date, so a note received later needs
// `entrada` set by the caller.
Nota notaEntrada(int empresa, std::string ufEmpresa, std::int64_t entidade, std::string ufParticipante,
                   base::DateTime dia)
{
    Nota n = notaSaida(empresa, std::move(ufEmpresa), entidade, std::move(ufParticipante), dia);
    n.saida = false;
    n.emitente = 1;
    return n;
}

// Works in a fixed order, since each step feeds the next: item total, IPI, ICMS base,
// substitution, accounting value, and only then the split of the book and the amounts derived from
// them. The locals baseDocumento, icmsDocumento and ipiDocumento hold what the supplier's or the
// company's document charges; the fields of Linha hold what the company books, which on an entry
// without credit is less.
Linha calculaLinha(const Nota& n, const Item& i)
{
    Linha l;
    const Acessorios& a = i.acessorios;
    // Goods leave the company on an exit and the participant on an entry, so the two states swap
    // roles. Reading them the wrong way round would pick the wrong interstate rate.
    const std::string& ufOrigem = n.saida ? n.ufEmpresa : n.ufParticipante;
    const std::string& ufDestino = n.saida ? n.ufParticipante : n.ufEmpresa;
    // A rate given on the item wins even when it is 0, because the test is on its presence and not
    // on its value. Otherwise the rate follows from the two states and the origin of the goods.
    l.aliquotaIcms = i.aliquotaIcms ? *i.aliquotaIcms : aliquotaOperacao(ufOrigem, ufDestino, i.origem);
    l.totalItem = totalItem(i.quantidade, i.valorUnitario);

    // IPI: charged on exits of own production; on entries the supplier's IPI is credited only on
    // inputs of production.
    double ipiDocumento = 0;
    // ipiDocumento is kept apart from l.valorIpi because the tax is part of what was paid even
    // when it gives no credit: it still enters the ICMS and ST bases and the accounting value. For
    // such an entry only ipiOutras is filled, and baseIpi and valorIpi stay 0.
    if (i.aliquotaIpi > 0 && (!n.saida || saidaComIpi(i.cfop))) {
        const double base = baseIpi(l.totalItem, a);
        ipiDocumento = imposto(base, i.aliquotaIpi);
        if (n.saida || entradaCreditaIpi(i.cfop)) {
            l.baseIpi = base;
            l.valorIpi = ipiDocumento;
        } else {
            l.ipiOutras = ipiDocumento;
        }
    }

    // A purchase for use, consumption or fixed assets counts as a final-consumer operation even if
    // the note's flag is off, so baseIcms gets the same argument as for a sale to a final
    // consumer.
    const bool consumidorFinal = n.consumidorFinal || (!n.saida && entradaConsumo(i.cfop));
    const bool tributado = cstTributado(i.cst) && !exportacao(i.cfop);
    double baseDocumento = 0;
    double icmsDocumento = 0;
    double reducao = 0;
    if (tributado) {
        // `reducao` is filled through the last argument with the part taken off the base. It is
        // copied to the line only if the ICMS is booked, and all three values stay 0 for an
        // untaxed or export line.
        baseDocumento = baseIcms(l.totalItem, a, ipiDocumento, consumidorFinal, i.cst, i.reducao, &reducao);
        icmsDocumento = imposto(baseDocumento, l.aliquotaIcms);
    }

    // Substitution: retained on the sales of 5401/5403/6401/6403 (and carried back on their
    // returns); on purchases under substitution (1403/2403) the supplier's retention is the
    // substituted ICMS.
    const int trib = cstTributacao(i.cst);
    // Recognises 1403 and 2403 by their last three digits. Unlike a retention, it doesn't look at
    // the CST, since goods bought under substitution may arrive with a code that shows no ICMS at
    // all.
    const bool compraSt = !n.saida && (i.cfop % 1000 == 403);
    const bool retencao = (trib == 10 || trib == 70) && i.mva > 0 && (n.saida ? saidaComSt(i.cfop) : devolucaoDeVenda(i.cfop));
    if (retencao || (compraSt && i.mva > 0)) {
        // The tax belongs to the state where the goods will be resold: the company's on a
        // purchase, the customer's on a sale or its return. A state missing from the table leaves
        // the line's own ICMS rate as the internal one.
        const std::string& ufSt = compraSt ? n.ufEmpresa : n.ufParticipante;
        const Uf* d = uf(ufSt);
        const double interna = d ? d->aliquotaInterna : l.aliquotaIcms;
        const double aliquotaPropria = compraSt ? aliquotaOperacao(n.ufParticipante, n.ufEmpresa, i.origem) : l.aliquotaIcms;
        // On a purchase the item's CST may be an untaxed one, which leaves icmsDocumento at 0. The
        // supplier's own ICMS is therefore worked out again as a fully taxed operation (CST 00, no
        // reduction), because valorSt needs it and a 0 there would overstate the retention.
        const double icmsProprio = compraSt ? imposto(baseIcms(l.totalItem, a, ipiDocumento, false, "00", 0), aliquotaPropria)
                                            : icmsDocumento;
        l.mvaSt = mvaAjustada(i.mva, aliquotaPropria, interna);
        l.aliquotaSt = interna;
        const double base = baseSt(l.totalItem, a, ipiDocumento, l.mvaSt);
        const double st = valorSt(base, interna, icmsProprio);
        // A purchase fills only stSubstituido, so baseSt and valorSt remain 0 and the company
        // doesn't appear to have withheld the tax itself. The adjusted MVA and the ST rate are
        // recorded in both cases.
        if (compraSt) {
            l.stSubstituido = st;
        } else {
            l.baseSt = base;
            l.valorSt = st;
        }
    }
    // At most one of valorSt and stSubstituido is non-zero, so the sum adds the substitution tax
    // once. This must precede repartePorCst and the presumed credit, which both read the
    // accounting value.
    l.valorContabil = valorContabil(l.totalItem, a, ipiDocumento, l.valorSt + l.stSubstituido);

    // Entries: the ICMS of the note is credited unless the CFOP or the category says otherwise.
    const bool creditado = tributado && (n.saida || (n.creditaIcms && !entradaSemCreditoIcms(i.cfop)));
    // Exits book the ICMS whenever it is taxed; an entry also needs creditaIcms and a CFOP that
    // allows the credit. If it is refused, the base and tax stay 0 in the line, but aliquotaIcms
    // keeps the rate and baseDocumento remains available to the DIFAL steps below.
    if (creditado) {
        l.baseIcms = baseDocumento;
        l.valorIcms = icmsDocumento;
        l.valorReducaoBase = reducao;
    }
    // Passes `creditado` and not `tributado`: a taxed purchase without credit has no base in the
    // book, so its whole accounting value goes to outras rather than being split around a base of
    // 0.
    repartePorCst(l, i, creditado);

    // Sales to non-contributors in other states: DIFAL (the destination's share by year) and the
    // destination's poverty fund on the ICMS base.
    if (vendaNaoContribuinte(n, i) && tributado) {
        const Uf* d = uf(n.ufParticipante);
        l.baseDestino = baseDocumento;
        l.aliquotaInternaDestino = d ? d->aliquotaInterna : 0;
        l.aliquotaInterestadual = l.aliquotaIcms;
        l.aliquotaFcp = d ? d->aliquotaFcp : 0;
        // The sender's share is the remainder and not a second product, so the two parts add up to
        // the full difference. With a difference of 100.01 and a destination share of 0.8,
        // rounding to cents gives 80.01 to the destination and leaves 20.00 to the sender. A
        // destination missing from the table gives an internal rate and a fund rate of 0.
        const double difal = diferencial(baseDocumento, l.aliquotaInternaDestino, l.aliquotaIcms);
        l.difalDestino = arredonda(difal * parcelaDestino(n.emissao.year()));
        l.difalRemetente = arredonda(difal - l.difalDestino);
        l.fcpDestino = imposto(baseDocumento, l.aliquotaFcp);
    }

    // Own-use DIFAL of goods for use, consumption or the fixed assets bought in another state.
    if (!n.saida && interestadual(n) && (i.cfop == 2551 || i.cfop == 2556) && tributado) {
        // The internal rate is that of the company's own state, where the goods are used, although
        // it goes into the same field the sales above fill with the customer's. The base is
        // baseDocumento because l.baseIcms is 0 when the entry gives no credit. The rate
        // difference never goes below 0: 17 against 12 gives 5, 7 against 12 gives 0.
        const Uf* e = uf(n.ufEmpresa);
        const double interna = e ? e->aliquotaInterna : 0;
        l.aliquotaInternaDestino = interna;
        l.diferencialAliquota = std::max(0.0, interna - l.aliquotaIcms);
        l.baseDiferencial = baseDocumento;
        l.valorDiferencial = diferencial(baseDocumento, interna, l.aliquotaIcms);
    }

    // Relief on sales to the Free Trade Zone: the ICMS the interstate rate would have charged.
    if (!i.motivoDesoneracao.empty()) {
        // The reason code alone switches this on; neither state nor CFOP is checked here. The rate
        // is looked up again instead of taken from l.aliquotaIcms, which may hold an explicit rate
        // of the item, such as 0, that says nothing of the tax given up.
        l.baseDesoneracao = baseIpi(l.totalItem, a);
        l.aliquotaDesoneracao = aliquotaOperacao(ufOrigem, ufDestino, i.origem);
        l.valorDesoneracao = imposto(l.baseDesoneracao, l.aliquotaDesoneracao);
    }

    // An untaxed line has no ICMS base, so the credit is then taken on the accounting value. On an
    // entry without ICMS credit baseDocumento is still used, since it is the document's base and
    // not the booked one.
    if (i.aliquotaCreditoPresumido > 0) {
        l.baseCreditoPresumido = baseDocumento > 0 ? baseDocumento : l.valorContabil;
        l.valorCreditoPresumido = imposto(l.baseCreditoPresumido, i.aliquotaCreditoPresumido);
    }
    // Reverses exactly the ICMS booked above, so it is 0 on a line that booked none.
    if (i.estornaDebitoIndevido)
        l.estornoDebitoIndevido = l.valorIcms;
    // The quantity is multiplied as it stands, without looking at the item's unit, so such an item
    // must have its quantity in tonnes.
    if (i.fundersulPorTonelada > 0)
        l.fundersul = arredonda(i.quantidade * i.fundersulPorTonelada);
    // PIS and COFINS on the line's total at the given rates; the operation's own poverty fund on
    // the substitution base of a substitution line, else on the ICMS base.
    if (i.aliquotaPis > 0) {
        l.basePis = l.totalItem;
        l.valorPis = imposto(l.basePis, i.aliquotaPis);
    }
    if (i.aliquotaCofins > 0) {
        l.baseCofins = l.totalItem;
        l.valorCofins = imposto(l.baseCofins, i.aliquotaCofins);
    }
    // On a purchase under substitution baseSt is 0, so the ICMS base is used there, and if that is
    // 0 as well the fund comes out as 0.
    if (i.aliquotaFcpOperacao > 0)
        l.valorFcp = imposto(l.baseSt > 0 ? l.baseSt : l.baseIcms, i.aliquotaFcpOperacao);
    return l;
}

// Builds the 44 digits of the access key: 43 from state, year and month, CNPJ, model, series,
// number, form of issue and numeric code, then the check digit. The caller must supply a CNPJ of
// 14 digits, a model of two and a series of at most three; a shorter text would be padded with
// blanks, which the sum below would read as digits.
std::string chaveAcesso(const Nota& n, std::int64_t codigoNumerico)
{
    const Uf* u = uf(n.saida ? n.ufEmpresa : n.ufParticipante);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%14s%2s%03d%09lld%1d%08lld", u ? u->codigoIbge : 0,
                  n.emissao.year() % 100, n.emissao.month(), n.cnpjEmitente.c_str(), n.modelo.c_str(),
                  std::atoi(n.serie.c_str()), static_cast<long long>(n.numero % 1000000000), n.formaEmissao,
                  static_cast<long long>(codigoNumerico % 100000000));
    // The remainders taken above keep number and code within nine and eight digits. A numeric code
    // of 158380012, for instance, is cut to 58380012.
    std::string chave(buf);
    // Modulo 11 with weights 2 to 9 from the right; remainders 0 and 1 give 0.
    int soma = 0;
    int peso = 2;
    // The rightmost digit weighs 2, the eighth from the right 9, and the ninth starts again at 2.
    for (auto it = chave.rbegin(); it != chave.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Subtracting from 11 gives 10 or 11 for remainders 1 and 0, which don't fit in one digit,
    // hence the 0. A remainder of 4 gives 7, and 10 gives 1.
    const int resto = soma % 11;
    chave += static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
    return chave;
}

// The statements of a writer, built once and run again for each note and item. Values are bound by
// name, so a placeholder that appears twice in a text, such as :ENTIDADE, :TIPO or :OUTRAS, is
// bound once; renaming one means changing the matching bind in grava.
struct NotaWriter::Statements {
    db::Statement nota;
    db::Statement item;
    db::Statement notaSaida;
    db::Statement itemProduto;
    db::Statement itemServico;
    db::Statement notaEntrada;
    db::Statement itemEntrada;
    db::Statement notaBlocoC;
    db::Statement itemBlocoC;

    // The NVL lookups rely on grava binding NULL for blank texts: a note without its own document
    // or registration for the recipient then takes those of the entity. For entries, a missing
    // category and a category with an empty flag both end in 1, and :LISTA_ITENS is bound but not
    // used.
    explicit Statements(db::Connection& c)
        : nota(c, "INSERT INTO KELVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, "
                  "ID_ENTIDADE, MODELO, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, DATA_EMISSAO, "
                  "DATA_SAIDA_ENTRADA, SITUACAO, FINALIDADE_EMISSAO, FORMA_EMISSAO, ORIGEM, CATEGORIA, VALOR_TOTAL, "
                  "TOTAL_PRODUTOS, COD_AJUSTE_DIFAL, CONSUMIDOR_FINAL, IND_IE_DEST, CNPJ_CPF_DEST, INSCRICAO_ESTADUAL_DEST, "
                  "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_TRANSPORTADOR, GERAREGISTROITEM, OBSERVACOES) VALUES (:ID, :EMPRESA, :TIPO, "
                  ":EMITENTE, :ENTIDADE, :MODELO, :ESPECIE, :SERIE, :NUMERO, :CHAVE, :EMISSAO, :ENTRADA, :SITUACAO, "
                  ":FINALIDADE, :FORMA, :ORIGEM, :CATEGORIA, :TOTAL, :PRODUTOS, :COD_DIFAL, :CONSUMIDOR, :IND_IE, "
                  "NVL(:DOC_DEST, (SELECT KELVO.SO_NUMERO(e.CPF_CNPJ) FROM KELVO_VEN.ENTIDADE e WHERE e.ID_ENTIDADE = :ENTIDADE)), "
                  "NVL(:IE_DEST, (SELECT e.RG_INSCRICAO FROM KELVO_VEN.ENTIDADE e WHERE e.ID_ENTIDADE = :ENTIDADE)), "
                  ":PROPRIEDADE, :TRANSPORTADOR, "
                  // An entry's items are listed unless its category says otherwise.
                  "CASE WHEN :TIPO = 0 THEN NVL((SELECT c.EFD_REGISTRO0200 FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA c "
                  "WHERE c.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA), 1) ELSE :LISTA_ITENS END, :OBSERVACOES)"),
          item(c, "INSERT INTO KELVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
                  "CODIGO_MATERIAL, DESCRICAO, NCM, QUANTIDADE, UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_DESCONTO, "
                  "VALOR_FRETE, VALOR_SEGURO, DESPESAS_ACESSORIAS, TOTAL_ITEM, VALOR_CONTABIL, CFOP, CST_ICMS, "
                  "BASE_CALCULO_ICMS, ALIQUOTA_ICMS, ALIQUOTA_REDUCAO, VALOR_REDUCAO_BASE_CALCULO, VALOR_ICMS, "
                  "VALOR_ICMS_ISENTAS, VALOR_ICMS_OUTRAS, VALOR_ICMS_OUTRAS_GIA, BASE_DESONERACAO_ICMS, "
                  "ALIQUOTA_DESONERACAO_ICMS, VALOR_DESONERACAO_ICMS, MOTIVO_DESONERACAO_ICMS, BASE_CALCULO_ST, "
                  "ALIQUOTA_ICMS_ST, MVA_ST, VALOR_ICMS_ST, VALOR_ICMS_ST_SUBSTITUIDO, CST_IPI, BASE_CALCULO_IPI, "
                  "ALIQUOTA_IPI, VALOR_IPI_ITEM, VALOR_IPI_ISENTAS, VALOR_IPI_OUTRAS, VALOR_IPI_OUTRAS_GIA, "
                  "BASE_CALCULO_ICMS_UF_DESTINO, ALIQ_ICMS_INTERNA_UF_DESTINO, ALIQUOTA_ICMS_INTER, "
                  "ALIQUOTA_FCP_UF_DESTINO, VALOR_ICMS_INTER_UF_REM, VALOR_ICMS_INTER_UF_DESTINO, "
                  "VALOR_FCP_UF_DESTINO, DIFERENCIAL_ALIQUOTA_ICMS, BASE_CALCULO_ICMS_DIFERENCIAL, "
                  "VALOR_ICMS_DIFERENCIAL, GERA_ESTORNO_DEBITO_INDEVIDO, VALOR_ESTORNO_DEBITO_INDEVIDO, "
                  "VALOR_FUNDERSUL, CONFERIDO, COD_AJUSTE_CREDITO_PRESUMIDO, COD_AJUSTE_PRESUMIDO_APURACAO, "
                  "ID_HISTORICO_CRED_PRESUMIDO, ALIQUOTA_CREDITO_PRESUMIDO, BASE_CREDITO_PRESUMIDO, "
                  "VALOR_CREDITO_PRESUMIDO, GTIN) VALUES (:ID, :NOTA, :NUM, :PRODUTO, :MATERIAL, :DESCRICAO, :NCM, :QTDE, "
                  ":UNIDADE, :UNITARIO, :DESCONTO, :FRETE, :SEGURO, :OUTRAS_DESP, :TOTAL, :CONTABIL, :CFOP, :CST, "
                  ":BASE, :ALIQ, :ALIQ_RED, :RED, :ICMS, :ISENTAS, :OUTRAS, :OUTRAS, :BASE_DES, :ALIQ_DES, :DES, "
                  ":MOTIVO_DES, :BASE_ST, :ALIQ_ST, :MVA, :ST, :ST_SUBST, :CST_IPI, :BASE_IPI, :ALIQ_IPI, :IPI, "
                  ":IPI_ISENTAS, :IPI_OUTRAS, :IPI_OUTRAS, :BASE_DEST, :ALIQ_INT_DEST, :ALIQ_INTER, :ALIQ_FCP, "
                  ":DIFAL_REM, :DIFAL_DEST, :FCP, :DIF_ALIQ, :BASE_DIF, :DIF, :GERA_ESTORNO, :ESTORNO, :FUNDERSUL, 0, "
                  ":COD_CP, :COD_CP_APUR, :HIST_CP, :ALIQ_CP, :BASE_CP, :CP, :GTIN)"),
          notaSaida(c, "INSERT INTO KELVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_EMPRESA, "
                       "SEQUENCIAL_CATEGORIA_PEDIDO, NOTA_SAIDA, SERIE, DATA_EMISSAO, SITUACAO) VALUES (:ID, :NOTA, "
                       ":EMPRESA, :CATEGORIA, :NUMERO, :SERIE, :EMISSAO, :SITUACAO)"),
          itemProduto(c, "INSERT INTO KELVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
                         "SEQUENCIAL_NOTA_SAIDA, ID_ITEM_NOTA, COD_AJUSTE_CREDITO_PRESUMIDO, ID_HISTORICO_CRED_PRESUMIDO, "
                         "COD_AJUSTE_PRESUMIDO_APURACAO) VALUES (:ID, :NOTA, :ITEM, :COD_CP, :HIST_CP, :COD_CP_APUR)"),
          itemServico(c, "INSERT INTO KELVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                         "ID_ITEM_NOTA, COD_AJUSTE_CREDITO_PRESUMIDO, ID_HISTORICO_CRED_PRESUMIDO, "
                         "COD_AJUSTE_PRESUMIDO_APURACAO) VALUES (:ID, :NOTA, :ITEM, :COD_CP, :HIST_CP, :COD_CP_APUR)"),
          notaEntrada(c, "INSERT INTO KELVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, "
                         "CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (:ID, :NOTA, :FORNECEDOR, :CATEGORIA)"),
          itemEntrada(c, "INSERT INTO KELVO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                         "ID_ITEM_NOTA, CODIGO_MATERIAL, COD_AJUSTE_CREDITO_PRESUMIDO, ID_HISTORICO_CRED_PRESUMIDO, "
                         "COD_AJUSTE_PRESUMIDO_APURACAO) VALUES (:ID, :NOTA, :ITEM, :MATERIAL, :COD_CP, :HIST_CP, "
                         ":COD_CP_APUR)"),
          // What block C of the EFD file declares of the note and its lines.
          notaBlocoC(c, "UPDATE KELVO_NFE.NOTA_FISCAL SET FORMA_PAGAMENTO = :PAGAMENTO, MODALIDADE_FRETE = :FRETE, "
                        "PLACA_VEICULO = :PLACA, UF_PLACA = :UF_PLACA, QUANTIDADE_VOLUMES = :VOLUMES, PESO_BRUTO = :BRUTO, "
                        "PESO_LIQUIDO = :LIQUIDO, ID_NOTA_FISCAL_REFERENCIADA = :REFERENCIADA, TIPO_LIGACAO = :LIGACAO, "
                        "GRUPO_TENSAO = :TENSAO WHERE ID_NOTA_FISCAL = :ID"),
          itemBlocoC(c, "UPDATE KELVO_NFE.ITEM_NOTA SET CST_PIS = :CST_PIS, BASE_CALCULO_PIS = :BASE_PIS, "
                        "ALIQUOTA_PIS = :ALIQ_PIS, VALOR_PIS = :PIS, CST_COFINS = :CST_COFINS, BASE_CALCULO_COFINS = :BASE_COFINS, "
                        "ALIQUOTA_COFINS = :ALIQ_COFINS, VALOR_COFINS = :COFINS, IND_MOV = :IND_MOV, ALIQUOTA_FCP = :ALIQ_FCP, "
                        "VALOR_FCP = :FCP, IMPORTACAO = :IMPORTACAO, TIPO_DI = :TIPO_DI, NUMERO_DI = :NUMERO_DI, "
                        "NUMERO_ACDRAW = :ACDRAW WHERE ID_ITEM_NOTA = :ID")
    {
    }
};

NotaWriter::NotaWriter(db::Connection& conn) : conn_(conn), st_(std::make_unique<Statements>(conn)) {}

// Defined here, where Statements is a complete type, because destroying the unique_ptr requires
// it; defaulting it in the class would not compile for users of the header.
NotaWriter::~NotaWriter() = default;

namespace {

// Turns a blank text into NULL, which the NVL fallbacks of the header insert depend on.
db::Value texto(const std::string& s)
{
    return s.empty() ? db::Value() : db::Value(s);
}

// Zero means "no such record" in the structs, so it becomes NULL rather than a reference to a row
// 0.
db::Value id(std::int64_t v)
{
    return v == 0 ? db::Value() : db::Value(v);
}

// Resets the statement after each run so it can be used for the next row. Callers bind every
// placeholder on each pass, absent values as NULL, so that nothing carries over from the previous
// note; a new placeholder needs the same treatment.
void run(db::Statement& st)
{
    st.execute();
    st.reset();
}

} // namespace

// Saves the note and returns its ID_NOTA_FISCAL. It neither commits nor rolls back, so if a
// statement fails midway, undoing the rows already written is up to the caller.
std::int64_t NotaWriter::grava(const Nota& n)
{
    std::vector<Linha> linhas;
    linhas.reserve(n.itens.size());
    double total = 0;
    double produtos = 0;
    // All lines are computed before anything is inserted because the header row carries their
    // totals. linhas[k] stays paired with n.itens[k], which the insert loop below relies on. The
    // note's total adds accounting values, so it includes IPI and ST, while the products' total
    // doesn't.
    for (const Item& i : n.itens) {
        linhas.push_back(calculaLinha(n, i));
        total += linhas.back().valorContabil;
        produtos += linhas.back().totalItem;
    }
    const std::int64_t idNota = conn_.nextval("KELVO_NFE.SQ_NOTA_FISCAL");
    const bool eletronico = n.modelo == "55" || n.modelo == "57" || n.modelo == "65" || n.modelo == "66";
    db::Statement& nota = st_->nota;
    nota.bind("ID", db::Value(idNota));
    nota.bind("EMPRESA", db::Value(n.empresa));
    nota.bind("TIPO", db::Value(n.saida ? 1 : 0));
    nota.bind("EMITENTE", db::Value(n.emitente));
    nota.bind("ENTIDADE", id(n.entidade));
    nota.bind("MODELO", texto(n.modelo));
    nota.bind("ESPECIE", texto(n.especie));
    nota.bind("SERIE", texto(n.serie));
    nota.bind("NUMERO", db::Value(n.numero));
    // Only electronic models with a full 14-character CNPJ get a key; the others store NULL. The
    // numeric code is derived from the note's id and number, so it needs no random source.
    nota.bind("CHAVE", eletronico && n.cnpjEmitente.size() == 14 ? db::Value(chaveAcesso(n, idNota * 7919 + n.numero))
                                                                 : db::Value());
    nota.bind("EMISSAO", db::Value(n.emissao));
    nota.bind("ENTRADA", db::Value(n.entrada));
    nota.bind("SITUACAO", texto(n.situacao));
    nota.bind("FINALIDADE", db::Value(n.finalidade));
    nota.bind("FORMA", db::Value(n.formaEmissao));
    nota.bind("ORIGEM", texto(n.origem));
    nota.bind("CATEGORIA", id(n.categoria));
    // The sums were added up as doubles, so they are rounded once more before being stored.
    nota.bind("TOTAL", db::Value(arredonda(total)));
    nota.bind("PRODUTOS", db::Value(arredonda(produtos)));
    nota.bind("COD_DIFAL", texto(n.codAjusteDifal));
    nota.bind("CONSUMIDOR", db::Value(n.consumidorFinal ? 1 : 0));
    nota.bind("IND_IE", db::Value(n.indIeDest));
    nota.bind("DOC_DEST", texto(n.documentoDest));
    nota.bind("IE_DEST", texto(n.inscricaoDest));
    nota.bind("PROPRIEDADE", id(n.propriedadeRural));
    nota.bind("TRANSPORTADOR", id(n.transportador));
    // The guide lists no items of the own electronic notes (models 55 and 65) an output issues.
    nota.bind("LISTA_ITENS", db::Value(n.emitente == 0 && (n.modelo == "55" || n.modelo == "65") ? 0 : 1));
    nota.bind("OBSERVACOES", texto(n.observacoes));
    run(nota);
    // Updates the header just inserted, so it must run after it. Volumes, weights and connection
    // type of 0 mean "not informed" and become NULL, whereas payment and freight are stored as
    // they are, 0 included.
    db::Statement& blocoC = st_->notaBlocoC;
    blocoC.bind("ID", db::Value(idNota));
    blocoC.bind("PAGAMENTO", db::Value(n.formaPagamento));
    blocoC.bind("FRETE", db::Value(n.modalidadeFrete));
    blocoC.bind("PLACA", texto(n.placa));
    blocoC.bind("UF_PLACA", texto(n.ufPlaca));
    blocoC.bind("VOLUMES", n.volumes > 0 ? db::Value(n.volumes) : db::Value());
    blocoC.bind("BRUTO", n.pesoBruto > 0 ? db::Value(n.pesoBruto) : db::Value());
    blocoC.bind("LIQUIDO", n.pesoLiquido > 0 ? db::Value(n.pesoLiquido) : db::Value());
    blocoC.bind("REFERENCIADA", id(n.referenciada));
    blocoC.bind("LIGACAO", n.tipoLigacao > 0 ? db::Value(n.tipoLigacao) : db::Value());
    blocoC.bind("TENSAO", texto(n.grupoTensao));
    run(blocoC);

    // Key of the note in its own module, NOTA_SAIDA or NOTA_ENTRADA. It comes from another
    // sequence than idNota, and the module's item rows must point to this one.
    std::int64_t idModulo = 0;
    if (n.saida) {
        idModulo = conn_.nextval("KELVO_MAT.SQ_NOTA_SAIDA");
        db::Statement& s = st_->notaSaida;
        s.bind("ID", db::Value(idModulo));
        s.bind("NOTA", db::Value(idNota));
        s.bind("EMPRESA", db::Value(n.empresa));
        s.bind("CATEGORIA", id(n.categoria));
        s.bind("NUMERO", db::Value(n.numero));
        s.bind("SERIE", texto(n.serie));
        s.bind("EMISSAO", db::Value(n.emissao));
        s.bind("SITUACAO", texto(n.situacao));
        run(s);
    } else {
        idModulo = conn_.nextval("KELVO_MAT.SQ_NOTA_ENTRADA");
        db::Statement& s = st_->notaEntrada;
        s.bind("ID", db::Value(idModulo));
        s.bind("NOTA", db::Value(idNota));
        s.bind("FORNECEDOR", id(n.fornecedor));
        s.bind("CATEGORIA", id(n.categoria));
        run(s);
    }

    for (std::size_t k = 0; k < n.itens.size(); ++k) {
        const Item& i = n.itens[k];
        const Linha& l = linhas[k];
        const std::int64_t idItem = conn_.nextval("KELVO_NFE.SQ_ITEM_NOTA");
        db::Statement& s = st_->item;
        s.bind("ID", db::Value(idItem));
        s.bind("NOTA", db::Value(idNota));
        s.bind("NUM", db::Value(static_cast<std::int32_t>(k + 1)));
        s.bind("PRODUTO", texto(i.codigoProduto));
        s.bind("MATERIAL", id(i.codigoMaterial));
        s.bind("DESCRICAO", texto(i.descricao));
        s.bind("NCM", texto(i.ncm));
        s.bind("GTIN", texto(i.gtin));
        s.bind("QTDE", db::Value(i.quantidade));
        s.bind("UNIDADE", texto(i.unidade));
        s.bind("UNITARIO", db::Value(i.valorUnitario));
        s.bind("DESCONTO", db::Value(i.acessorios.desconto));
        s.bind("FRETE", db::Value(i.acessorios.frete));
        s.bind("SEGURO", db::Value(i.acessorios.seguro));
        s.bind("OUTRAS_DESP", db::Value(i.acessorios.outras));
        s.bind("TOTAL", db::Value(l.totalItem));
        s.bind("CONTABIL", db::Value(l.valorContabil));
        s.bind("CFOP", db::Value(i.cfop));
        // The stored code has three characters, the origin of the goods before the two of the
        // taxation: origin 1 with CST "00" is written as "100".
        s.bind("CST", db::Value(std::to_string(i.origem) + i.cst));
        s.bind("BASE", db::Value(l.baseIcms));
        s.bind("ALIQ", db::Value(l.aliquotaIcms));
        s.bind("ALIQ_RED", db::Value(i.reducao));
        s.bind("RED", db::Value(l.valorReducaoBase));
        s.bind("ICMS", db::Value(l.valorIcms));
        s.bind("ISENTAS", db::Value(l.isentas));
        s.bind("OUTRAS", db::Value(l.outras));
        s.bind("BASE_DES", db::Value(l.baseDesoneracao));
        s.bind("ALIQ_DES", db::Value(l.aliquotaDesoneracao));
        s.bind("DES", db::Value(l.valorDesoneracao));
        s.bind("MOTIVO_DES", texto(i.motivoDesoneracao));
        s.bind("BASE_ST", db::Value(l.baseSt));
        s.bind("ALIQ_ST", db::Value(l.aliquotaSt));
        s.bind("MVA", db::Value(l.mvaSt));
        s.bind("ST", db::Value(l.valorSt));
        s.bind("ST_SUBST", db::Value(l.stSubstituido));
        s.bind("CST_IPI", texto(i.cstIpi));
        s.bind("BASE_IPI", db::Value(l.baseIpi));
        s.bind("ALIQ_IPI", db::Value(i.aliquotaIpi));
        s.bind("IPI", db::Value(l.valorIpi));
        s.bind("IPI_ISENTAS", db::Value(l.ipiIsentas));
        s.bind("IPI_OUTRAS", db::Value(l.ipiOutras));
        s.bind("BASE_DEST", db::Value(l.baseDestino));
        s.bind("ALIQ_INT_DEST", db::Value(l.aliquotaInternaDestino));
        s.bind("ALIQ_INTER", db::Value(l.aliquotaInterestadual));
        s.bind("ALIQ_FCP", db::Value(l.aliquotaFcp));
        s.bind("DIFAL_REM", db::Value(l.difalRemetente));
        s.bind("DIFAL_DEST", db::Value(l.difalDestino));
        s.bind("FCP", db::Value(l.fcpDestino));
        s.bind("DIF_ALIQ", db::Value(l.diferencialAliquota));
        s.bind("BASE_DIF", db::Value(l.baseDiferencial));
        s.bind("DIF", db::Value(l.valorDiferencial));
        s.bind("GERA_ESTORNO", db::Value(i.estornaDebitoIndevido ? 1 : 0));
        s.bind("ESTORNO", db::Value(l.estornoDebitoIndevido));
        s.bind("FUNDERSUL", db::Value(l.fundersul));
        s.bind("COD_CP", texto(i.codAjusteCreditoPresumido));
        s.bind("COD_CP_APUR", texto(i.codAjustePresumidoApuracao));
        s.bind("HIST_CP", id(i.historicoCreditoPresumido));
        s.bind("ALIQ_CP", i.aliquotaCreditoPresumido > 0 ? db::Value(i.aliquotaCreditoPresumido) : db::Value());
        s.bind("BASE_CP", db::Value(l.baseCreditoPresumido));
        s.bind("CP", db::Value(l.valorCreditoPresumido));
        run(s);
        db::Statement& c = st_->itemBlocoC;
        c.bind("ID", db::Value(idItem));
        c.bind("CST_PIS", texto(i.cstPis));
        c.bind("BASE_PIS", db::Value(l.basePis));
        c.bind("ALIQ_PIS", db::Value(i.aliquotaPis));
        c.bind("PIS", db::Value(l.valorPis));
        c.bind("CST_COFINS", texto(i.cstCofins));
        c.bind("BASE_COFINS", db::Value(l.baseCofins));
        c.bind("ALIQ_COFINS", db::Value(i.aliquotaCofins));
        c.bind("COFINS", db::Value(l.valorCofins));
        c.bind("IND_MOV", db::Value(i.semMovimento ? 1 : 0));
        c.bind("ALIQ_FCP", db::Value(i.aliquotaFcpOperacao));
        c.bind("FCP", db::Value(l.valorFcp));
        c.bind("IMPORTACAO", db::Value(i.importacao ? 1 : 0));
        // The declaration type is a number whose 0 can't be told from "not set", so the import
        // flag decides whether it is stored. The two texts after it depend only on being filled.
        c.bind("TIPO_DI", i.importacao ? db::Value(i.tipoDi) : db::Value());
        c.bind("NUMERO_DI", texto(i.numeroDi));
        c.bind("ACDRAW", texto(i.numeroAcdraw));
        run(c);

        // Statement and sequence are chosen by the same conditions and must change together, or an
        // item would take its key from another table's sequence. `servico` matters on exits only.
        db::Statement& m = n.saida ? (i.servico ? st_->itemServico : st_->itemProduto) : st_->itemEntrada;
        const char* seq = n.saida ? (i.servico ? "KELVO_MAT.SQ_ITEM_NOTA_SERVICO" : "KELVO_VEN.SQ_ITEM_SAIDA_PRODUTO")
                                  : "KELVO_MAT.SQ_ITEM_ENTRADA";
        m.bind("ID", db::Value(conn_.nextval(seq)));
        m.bind("NOTA", db::Value(idModulo));
        m.bind("ITEM", db::Value(idItem));
        m.bind("COD_CP", texto(i.codAjusteCreditoPresumido));
        m.bind("COD_CP_APUR", texto(i.codAjustePresumidoApuracao));
        m.bind("HIST_CP", id(i.historicoCreditoPresumido));
        // Only the entry's insert has a :MATERIAL placeholder; the two exit statements don't name
        // one.
        if (!n.saida)
            m.bind("MATERIAL", id(i.codigoMaterial));
        run(m);
    }
    return idNota;
}

} // namespace database::demo
