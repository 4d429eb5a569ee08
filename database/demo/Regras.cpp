/*
 * Works out the tax amounts of one invoice line from plain doubles, adding them up as base::Money
 * and handing doubles back. Results feed later steps: the line's total goes into the bases, an IPI
 * amount into the ICMS and ST bases, and the own ICMS is taken off the ST. Rates of the states
 * come from one constant table, while the CFOP and CST tests tell a caller which amounts apply. No
 * state is kept, so order matters only through the values passed on.
 */
#include "database/demo/Regras.h"

#include "base/Decimal.h"
#include "base/Money.h"

#include <array>

namespace database::demo::regras {
namespace {

// The internal rates in force on 2024-06-01 without the poverty fund, and the fund's general
// rate where the state has one (states with several fund rates: the highest).
constexpr std::array<Uf, 27> kUfs = {{
    {"RO", 11, "N", 19.5, 2},  {"AC", 12, "N", 19, 2},    {"AM", 13, "N", 20, 2},    {"RR", 14, "N", 20, 2},
    {"PA", 15, "N", 19, 0},    {"AP", 16, "N", 18, 0},    {"TO", 17, "N", 20, 2},    {"MA", 21, "NE", 22, 2},
    {"PI", 22, "NE", 21, 2},   {"CE", 23, "NE", 20, 2},   {"RN", 24, "NE", 18, 2},   {"PB", 25, "NE", 20, 2},
    {"PE", 26, "NE", 20.5, 2}, {"AL", 27, "NE", 19, 2},   {"SE", 28, "NE", 19, 2},   {"BA", 29, "NE", 20.5, 2},
    {"MG", 31, "SE", 18, 2},   {"ES", 32, "SE", 17, 2},   {"RJ", 33, "SE", 20, 2},   {"SP", 35, "SE", 18, 2},
    {"PR", 41, "S", 19.5, 2},  {"SC", 42, "S", 17, 0},    {"RS", 43, "S", 17, 2},    {"MS", 50, "CO", 17, 2},
    {"MT", 51, "CO", 17, 2},   {"GO", 52, "CO", 19, 2},   {"DF", 53, "CO", 20, 2},
}};

using base::Money;

// An amount of a line (cents, or a price with up to four decimals), exactly.
Money dinheiro(double valor)
{
    return Money::fromDouble(valor);
}

// What a line adds up beside its goods: freight, insurance and other expenses less the discount.
Money acrescimos(const Acessorios& a)
{
    // Negative when the discount outweighs the rest; the bases add it as it is.
    return dinheiro(a.frete) + dinheiro(a.seguro) + dinheiro(a.outras) - dinheiro(a.desconto);
}

// `valor` x `fator`, computed exactly and rounded once to cents.
double produto(Money valor, double fator)
{
    return valor.times(fator, 2).toDouble();
}

bool entre(int v, int de, int ate)
{
    return v >= de && v <= ate;
}

} // namespace

const Uf* uf(std::string_view sigla)
{
    // The match is exact, capitals included. The pointer leads into the constant table, so it
    // stays valid and one state always gives the same address.
    for (const Uf& u : kUfs)
        if (sigla == u.sigla)
            return &u;
    return nullptr;
}

bool mercadoriaImportada(int origem)
{
    return origem == 1 || origem == 2 || origem == 3 || origem == 8;
}

double aliquotaOperacao(std::string_view ufOrigem, std::string_view ufDestino, int origem)
{
    const Uf* o = uf(ufOrigem);
    const Uf* d = uf(ufDestino);
    if (!o || !d)
        return 0;
    // Comparing addresses is enough, as both come from kUfs. This test precedes the one for
    // imported goods, so these pay the internal rate inside a state.
    if (o == d)
        return o->aliquotaInterna;
    if (mercadoriaImportada(origem))
        return 4;
    const std::string_view ro = o->regiao;
    const std::string_view rd = d->regiao;
    // The table files ES under SE, so both tests name it: SP to ES and SP to BA give 7, ES to BA,
    // BA to SP and SP to RJ give 12.
    const bool origemSulSudeste = (ro == "S" || ro == "SE") && ufOrigem != "ES";
    const bool destinoNorteNordesteCentro = rd == "N" || rd == "NE" || rd == "CO" || ufDestino == "ES";
    return origemSulSudeste && destinoNorteNordesteCentro ? 7 : 12;
}

double arredonda(double valor)
{
    return produto(Money::fromWhole(1), valor);
}

double totalItem(double quantidade, double valorUnitario)
{
    // The price keeps its decimals until the product: 3 x 0.3333 is 0.9999 and becomes 1.00, where
    // a price cut to cents first would give 0.99.
    return produto(dinheiro(valorUnitario), quantidade);
}

double valorContabil(double total, const Acessorios& a, double ipi, double st)
{
    return (dinheiro(total) + acrescimos(a) + dinheiro(ipi) + dinheiro(st)).rounded(2).toDouble();
}

int cstTributacao(std::string_view cst)
{
    if (cst.size() < 2)
        return -1;
    const char a = cst[cst.size() - 2];
    const char b = cst[cst.size() - 1];
    // The -1 matches no CST, so such a code counts as untaxed in cstTributado and as unreduced in
    // baseIcms.
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

bool cstTributado(std::string_view cst)
{
    const int t = cstTributacao(cst);
    return t == 0 || t == 10 || t == 20 || t == 70;
}

double baseIcms(double total, const Acessorios& a, double ipi, bool consumidorFinal, std::string_view cst,
                double reducao, double* reducaoValor)
{
    const Money cheia = (dinheiro(total) + acrescimos(a) + (consumidorFinal ? dinheiro(ipi) : Money())).rounded(2);
    const int t = cstTributacao(cst);
    Money base = cheia;
    // With any other CST a filled `reducao` has no effect.
    if (t == 20 || t == 70)
        base = cheia.times(1 - reducao / 100.0, 2);
    // Taken as a difference, so both parts add up to the full base: 100.01 reduced by 50 % gives a
    // base of 50.01 and 50.00 taken off.
    if (reducaoValor)
        *reducaoValor = (cheia - base).toDouble();
    return base.toDouble();
}

double imposto(double base, double aliquota)
{
    return produto(dinheiro(base), aliquota / 100.0);
}

double baseIpi(double total, const Acessorios& a)
{
    return (dinheiro(total) + acrescimos(a)).rounded(2).toDouble();
}

bool saidaComIpi(int cfop)
{
    return cfop == 5101 || cfop == 6101;
}

bool entradaCreditaIpi(int cfop)
{
    return cfop == 1101 || cfop == 2101;
}

bool entradaSemCreditoIcms(int cfop)
{
    // The first digit is dropped, so 1556 and 2556 meet in one case; the caller must pass an entry
    // CFOP.
    switch (cfop % 1000) {
    case 556:
    case 407:
    case 551:
    case 403: return true;
    default: return false;
    }
}

bool saidaComSt(int cfop)
{
    return cfop == 5401 || cfop == 5403 || cfop == 6401 || cfop == 6403;
}

bool devolucaoDeVenda(int cfop)
{
    if (cfop / 1000 != 1 && cfop / 1000 != 2)
        return false;
    const int c = cfop % 1000;
    return entre(c, 201, 204) || c == 410 || c == 411;
}

double mvaAjustada(double mva, double aliquotaInterestadual, double aliquotaInternaDestino)
{
    // With an MVA of 40, 12 % interstate and 18 % internal: 1.4 x 0.88 / 0.82 = 1.502439, so
    // 50.2439.
    if (aliquotaInterestadual == aliquotaInternaDestino)
        return mva;
    const double fator = (1 + mva / 100.0) * (1 - aliquotaInterestadual / 100.0) / (1 - aliquotaInternaDestino / 100.0);
    return base::decimal::round((fator - 1) * 100.0, 4);
}

double baseSt(double total, const Acessorios& a, double ipi, double mva)
{
    // Summed here because acrescimos would bring in the insurance, which this base leaves out.
    const Money soma = dinheiro(total) + dinheiro(ipi) + dinheiro(a.frete) + dinheiro(a.outras) - dinheiro(a.desconto);
    return produto(soma, 1 + mva / 100.0);
}

double valorSt(double baseSt, double aliquotaInternaDestino, double icmsProprio)
{
    // The tax is rounded before the subtraction: 1400 at 18 % is 252, less 120 of own ICMS leaves
    // 132.
    const Money st = Money::fromDouble(imposto(baseSt, aliquotaInternaDestino)) - dinheiro(icmsProprio);
    return st.sign() > 0 ? st.toDouble() : 0.0;
}

double parcelaDestino(int ano)
{
    if (ano <= 2016)
        return 0.4;
    if (ano == 2017)
        return 0.6;
    if (ano == 2018)
        return 0.8;
    return 1.0;
}

double diferencial(double base, double aliquotaInterna, double aliquotaInterestadual)
{
    const Money d = Money::fromDouble(imposto(base, aliquotaInterna - aliquotaInterestadual));
    return d.sign() > 0 ? d.toDouble() : 0.0;
}

} // namespace database::demo::regras
