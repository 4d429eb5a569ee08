#pragma once
// The rules by which an invoice line's dependent amounts follow from what was sold or bought:
// one function per rule, each adding its amounts up as exact money (base::Money) and rounding its
// result once to cents (half away from zero, on the decimal value). Rates are percentages (18 for 18 %). The note builder applies them; tests check each
// against a line computed by hand.

#include <string>
#include <string_view>

namespace database::demo::regras {

// The state's rates of the demo year (Brazilian states, 2024-06): the internal rate without the
// poverty fund and the fund's rate; the region ('N', 'NE', 'CO', 'SE', 'S'). Unknown: nullptr.
struct Uf {
    const char* sigla;
    int codigoIbge;
    const char* regiao;
    double aliquotaInterna;
    double aliquotaFcp;
};
const Uf* uf(std::string_view sigla);

// Origin codes of goods that are foreign or mostly foreign (1, 2, 3 and 8 of the CST's first
// digit): the 4 % interstate rate of Senate resolution 13/2012 applies to them.
bool mercadoriaImportada(int origem);

// The ICMS rate of an operation from `ufOrigem` to `ufDestino`: the origin's internal rate inside
// one state; between states 4 % for imported goods, 7 % from the South and Southeast (except
// Espírito Santo) to the North, Northeast, Centre-West and Espírito Santo, 12 % otherwise
// (Senate resolution 22/1989). Exports ('EX') have no rate: 0.
double aliquotaOperacao(std::string_view ufOrigem, std::string_view ufDestino, int origem);

double arredonda(double valor); // to cents

// The line's goods value: quantity x unit price.
double totalItem(double quantidade, double valorUnitario);

// The amounts that make up an operation's value beside the goods.
struct Acessorios {
    double desconto = 0;
    double frete = 0;
    double seguro = 0;
    double outras = 0;
};

// Accounting value: total - discount + freight + insurance + other expenses + IPI + ST.
double valorContabil(double total, const Acessorios& a, double ipi, double st);

// The last two digits of a CST ("020" and "20" are both 20); -1 when there are none.
int cstTributacao(std::string_view cst);

// Whether the CST charges own ICMS on a base (00, 10, 20, 70).
bool cstTributado(std::string_view cst);

// ICMS base: total - discount + freight + insurance + other, plus the IPI when the addressee is a
// final consumer, reduced by `reducao` % for CST 20 and 70. `reducaoValor` receives the part of
// the base taken off.
double baseIcms(double total, const Acessorios& a, double ipi, bool consumidorFinal, std::string_view cst,
                double reducao, double* reducaoValor = nullptr);

// A tax on a base: base x rate.
double imposto(double base, double aliquota);

// The IPI base: total - discount + freight + insurance + other.
double baseIpi(double total, const Acessorios& a);

// Whether an exit CFOP sells goods of the establishment's own production, with IPI (5101, 6101).
bool saidaComIpi(int cfop);
// Whether an entry CFOP buys inputs of production, whose IPI is credited (1101, 2101).
bool entradaCreditaIpi(int cfop);
// Whether an entry CFOP gives no ICMS credit on the note: use and consumption (1556, 2556, 1407,
// 2407), fixed assets (1551, 2551: credited later through the asset ledger) and purchases under
// substitution (1403, 2403).
bool entradaSemCreditoIcms(int cfop);
// Whether a CFOP is a sale under substitution retained by the seller (5401, 5403, 6401, 6403).
bool saidaComSt(int cfop);
// Whether an entry CFOP returns a sale (1201-1204, 1410, 1411 and their 2xxx twins).
bool devolucaoDeVenda(int cfop);

// The MVA of an interstate sale under substitution, adjusted so that the destination's tax is
// the same as in an internal sale (ICMS agreement 35/2011):
// ((1 + MVA) x (1 - interstate) / (1 - internal)) - 1, in percent to four decimals. Inside the
// state (equal rates) the MVA stays.
double mvaAjustada(double mva, double aliquotaInterestadual, double aliquotaInternaDestino);

// ST base: (total + IPI + freight + other - discount) x (1 + MVA).
double baseSt(double total, const Acessorios& a, double ipi, double mva);
// ST: ST base x the destination's internal rate - own ICMS; never below 0.
double valorSt(double baseSt, double aliquotaInternaDestino, double icmsProprio);

// Share of the destination state in the DIFAL of a sale to a non-contributor in another state, by
// the year of the sale (constitutional amendment 87/2015: 40 % in 2016, 60 % in 2017, 80 % in
// 2018, all of it from 2019).
double parcelaDestino(int ano);

// The differential owed on a base: base x (internal rate - interstate rate), never below 0.
double diferencial(double base, double aliquotaInterna, double aliquotaInterestadual);

} // namespace database::demo::regras
