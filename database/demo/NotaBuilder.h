#pragma once
// The note builder: an invoice as the invoicing would have booked it, written into the base
// tables that the note views read (KELVO_NFE.NOTA_FISCAL and ITEM_NOTA, the module's note and item
// rows). A note states what was sold or bought (participant, CFOP, quantities, prices, the tax
// choices); every dependent amount follows from the rules of Regras.h, so a test or the demo
// states only what it is about:
//
//     demo::Nota n = demo::notaSaida(1, "SP", cliente, "RJ", dia);
//     n.itens.push_back({.quantidade = 2, .valorUnitario = 50, .cfop = 6102});
//     demo::NotaWriter(conn).grava(n);

#include "base/DateTime.h"
#include "database/demo/Regras.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
class Statement;
}

namespace database::demo {

struct Item {
    std::string codigoProduto{};
    std::int64_t codigoMaterial = 0;
    std::string descricao = "Mercadoria";
    std::string ncm{};
    std::string gtin{}; // the line's GTIN ("SEM GTIN" when the goods have none)
    std::string unidade = "UN";
    double quantidade = 1;
    double valorUnitario = 0;
    regras::Acessorios acessorios{};
    int cfop = 0;
    int origem = 0;                     // origin of the goods, the CST's first digit
    std::string cst = "00";             // ICMS taxation, two digits
    double reducao = 0;                 // % of the base taken off (CST 20 and 70)
    std::optional<double> aliquotaIcms{}; // default: the rate between the two states
    std::string cstIpi{};
    double aliquotaIpi = 0;             // exits 5101/6101 charge it; entries: the supplier's IPI
    double mva = 0;                     // % added for the substitution base
    double aliquotaCreditoPresumido = 0;
    std::int64_t historicoCreditoPresumido = 0;
    std::string codAjusteCreditoPresumido{};
    std::string codAjustePresumidoApuracao{};
    bool estornaDebitoIndevido = false;
    double fundersulPorTonelada = 0;    // the quantity is in tonnes
    std::string motivoDesoneracao{};      // '7' SUFRAMA: relieved ICMS at the interstate rate
    bool servico = false;               // a service line of an exit (KELVO_MAT.ITEM_NOTA_SERVICO)
    // PIS and COFINS: the situation and the rate on the line's total.
    std::string cstPis{};
    double aliquotaPis = 0;
    std::string cstCofins{};
    double aliquotaCofins = 0;
    bool semMovimento = false;          // the goods do not move (IND_MOV 1)
    double aliquotaFcpOperacao = 0;     // the operation's poverty fund (on the ST base under substitution)
    bool importacao = false;            // a line of an import declaration
    int tipoDi = 0;                     // 0 import declaration, 1 simplified
    std::string numeroDi{};
    std::string numeroAcdraw{};
};

struct Nota {
    int empresa = 0;
    bool saida = true;
    std::string ufEmpresa{};
    std::string ufParticipante{};
    std::int64_t entidade = 0;
    int emitente = 0; // 0 own issue, 1 third party
    std::string cnpjEmitente{}; // gives the access key of electronic models
    std::string modelo = "55";
    std::string especie = "NFE";
    std::string serie = "1";
    std::int64_t numero = 0;
    base::DateTime emissao{};
    base::DateTime entrada{}; // entries: the booking date; exits: the exit date
    std::string situacao = "A";
    int finalidade = 1;
    int formaEmissao = 1;
    std::int64_t categoria = 0;
    bool consumidorFinal = false;
    int indIeDest = 1;
    std::string codAjusteDifal{};
    bool creditaIcms = true; // the entry category credits ICMS
    std::string origem = "NF";
    std::int64_t fornecedor = 0;
    // What the note names of its participant when issued; empty (0): the entity's own document and
    // registration, no rural property, no carrier.
    std::string documentoDest{};
    std::string inscricaoDest{};
    std::int64_t propriedadeRural = 0;
    std::int64_t transportador = 0;
    std::string observacoes{}; // the note's own observation (register 0450)
    // What the invoice says of payment and transport: 0 cash, 1 instalments, 2 other; the freight
    // mode (9 no freight), the vehicle and the load.
    int formaPagamento = 0;
    int modalidadeFrete = 9;
    std::string placa{};
    std::string ufPlaca{};
    int volumes = 0;
    double pesoBruto = 0;
    double pesoLiquido = 0;
    std::int64_t referenciada = 0; // the coupon, SAT coupon or NFC-e the note refers to
    int tipoLigacao = 0;           // a utility bill's connection type and voltage group
    std::string grupoTensao{};
    std::vector<Item> itens{};
};

// An exit of own issue and an entry of third-party issue, of `dia`, between the company (in its
// state) and the participant (in its state, 'EX' abroad).
Nota notaSaida(int empresa, std::string ufEmpresa, std::int64_t entidade, std::string ufParticipante, base::DateTime dia);
Nota notaEntrada(int empresa, std::string ufEmpresa, std::int64_t entidade, std::string ufParticipante,
                 base::DateTime dia);

// Every column of KELVO_NFE.ITEM_NOTA that follows from the note and the item.
struct Linha {
    double totalItem = 0;
    double valorContabil = 0;
    double aliquotaIcms = 0;
    double baseIcms = 0;
    double valorIcms = 0;
    double valorReducaoBase = 0;
    double isentas = 0;
    double outras = 0;
    double baseIpi = 0;
    double valorIpi = 0;
    double ipiIsentas = 0;
    double ipiOutras = 0;
    double mvaSt = 0;
    double aliquotaSt = 0;
    double baseSt = 0;
    double valorSt = 0;
    double stSubstituido = 0;
    double baseDesoneracao = 0;
    double aliquotaDesoneracao = 0;
    double valorDesoneracao = 0;
    double baseDestino = 0;
    double aliquotaInternaDestino = 0;
    double aliquotaInterestadual = 0;
    double aliquotaFcp = 0;
    double difalRemetente = 0;
    double difalDestino = 0;
    double fcpDestino = 0;
    double diferencialAliquota = 0;
    double baseDiferencial = 0;
    double valorDiferencial = 0;
    double baseCreditoPresumido = 0;
    double valorCreditoPresumido = 0;
    double estornoDebitoIndevido = 0;
    double fundersul = 0;
    double basePis = 0;
    double valorPis = 0;
    double baseCofins = 0;
    double valorCofins = 0;
    double valorFcp = 0;
};

Linha calculaLinha(const Nota& nota, const Item& item);

// The 44-digit access key of an electronic document (NF-e layout: state, year and month, issuer's
// CNPJ, model, series, number, emission type, a numeric code and the modulo-11 check digit).
std::string chaveAcesso(const Nota& nota, std::int64_t codigoNumerico);

// Writes notes through statements prepared once; the caller holds the transaction.
class NotaWriter {
public:
    explicit NotaWriter(db::Connection& conn);
    ~NotaWriter();
    NotaWriter(const NotaWriter&) = delete;
    NotaWriter& operator=(const NotaWriter&) = delete;

    // The note's ID_NOTA_FISCAL.
    std::int64_t grava(const Nota& nota);

private:
    struct Statements;
    db::Connection& conn_;
    std::unique_ptr<Statements> st_;
};

} // namespace database::demo
