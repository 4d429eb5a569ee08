#pragma once
// The figures of the assessment book: the ICMS and IPI registers of an assessment (with the
// summaries of its entries and exits per CFOP), one substitution register per state row and one
// differential-rate register per DIFAL or FCP row, each with the detail of its adjustment
// entries. The queries give the parts (taxes of the invoices, entries by history, the credit
// carried in); the totals are added up here in exact money.

#include "base/DateTime.h"
#include "base/Money.h"

#include <QString>

#include <array>
#include <vector>

namespace assessment {

struct ParametrosLivro {
    base::DateTime dataInicial;
    base::DateTime dataFinal;
    int codigoEmpresa = 0;
    int codigoApuracao = 0;
};

// One history item of an adjustment section: its entries summed.
struct AjusteLivro {
    QString subitem;
    QString descricao;
    QString fundamentoLegal;
    base::Money valor;
};

// The lines of a register, in the order of the register's "apuração" part.
struct FigurasRegistro {
    // Parts.
    base::Money debito;            // by exits with tax debit
    base::Money outrosDebitos;
    base::Money estornosCredito;
    base::Money credito;           // by entries with tax credit
    base::Money outrosCreditos;
    base::Money estornosDebito;
    base::Money devolucao;         // returns (substitution and DIFAL registers)
    base::Money saldoCredorAnterior;
    base::Money deducoes;
    // Totals.
    base::Money totalDebito;
    base::Money subtotalCredito;
    base::Money totalCredito;
    base::Money saldoDevedor;
    base::Money impostoRecolher;
    base::Money saldoCredorTransportar;
};

enum class TipoRegistro { Icms, Ipi, IcmsSt, Difal };

// Adds the totals of a register up from its parts:
//   total debit = debit + other debits + credit reversals;
//   subtotal = credit + other credits + debit reversals;
//   total credit = subtotal + previous credit balance + returns;
//   balance owed = total debit - total credit when above 0, else 0;
// X = total debit - total credit - deductions; to pay X when above 0, else 0 (every register, as the
//   closing summaries floor it). Credit carried to the next period: ICMS -X when X is below 0, else
//   0; IPI, ST and DIFAL: a credit balance (total debit - total credit at most 0) as it is, the
//   deductions adding nothing to it, else what the deductions leave over of the balance owed.
void somaRegistro(TipoRegistro tipo, FigurasRegistro& f);

// The entries or exits of one CFOP, with its amounts in the register's column order.
struct LinhaCfop {
    QString cfop;
    std::vector<base::Money> valores;
};

struct Registro {
    TipoRegistro tipo = TipoRegistro::Icms;
    QString titulo;             // "Registro de Apuração do ICMS ST (SP)"
    QString uf;                 // substitution and DIFAL registers
    QString origem;             // DIFAL registers: 'D' DIFAL, 'F' FCP
    FigurasRegistro figuras;
    std::vector<AjusteLivro> outrosDebitos;
    std::vector<AjusteLivro> estornosCredito;
    std::vector<AjusteLivro> outrosCreditos;
    std::vector<AjusteLivro> estornosDebito;
    std::vector<LinhaCfop> entradas; // ICMS and IPI registers
    std::vector<LinhaCfop> saidas;
};

struct DadosLivro {
    bool temRelatorio = false;  // Q_Relatorio found the company
    QString usuario;
    QString razaoSocial;
    QString cnpj;
    QString inscricaoEstadual;
    Registro icms;
    Registro ipi;
    std::vector<Registro> st;
    std::vector<Registro> difal;
};

// What to read: the ICMS and IPI registers with their CFOP summaries, the substitution and the
// differential-rate registers.
struct SelecaoLivro {
    bool icms = true;
    bool ipi = true;
    bool st = true;
    bool difal = true;
};

// Reads the book of the assessment from the database "Data_Base".
DadosLivro carregaLivro(const ParametrosLivro& p, const SelecaoLivro& s = {});

// The captions of the CFOP columns of the ICMS and IPI registers.
const std::vector<QString>& colunasCfop(TipoRegistro tipo);

} // namespace assessment
