/*
 * Derives a title wholly from its index i, so a given i gives the same title in each run; bank,
 * account, numbers, due date and amount vary with i, the rest stays fixed.
 */
#pragma once
// The titles of the bank-slip benchmarks: title i is of bank i mod 28, with every property that a
// bank rule of the 28 reads.

#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsTitulo.h"

#include <memory>
#include <string>

namespace bench {

// TituloDeBanco writes this table's length as a literal 28, so the two change together.
constexpr const char* bancos[] = {"001", "004", "021", "033", "094", "104", "212", "224", "237", "246",
                                  "275", "329", "341", "347", "356", "399", "409", "422", "453", "457",
                                  "479", "604", "643", "653", "707", "745", "748", "756"};

inline std::unique_ptr<bankslip::TbsTitulo> TituloDeBanco(int i)
{
    bankslip::RegistrarBancos();
    auto t = std::make_unique<bankslip::TbsTitulo>();
    auto& ced = t->Cedente;
    auto& conta = ced.ContaBancaria;
    conta.Banco.SetCodigo(bancos[i % 28]);
    conta.CodigoAgencia = std::to_string(1000 + i % 9000);
    conta.DigitoAgencia = "5";
    conta.PostoAgencia = "07";
    conta.NumeroConta = std::to_string(10000 + 37 * i);
    conta.DigitoConta = "62";
    conta.TipoContrato = "12";
    conta.NumeroContrato = "3456789";
    conta.DigitoContrato = "0";
    ced.CodigoCedente = std::to_string(7654321 - i);
    ced.DigitoCodigoCedente = "8";
    ced.CodigoConvenio = "1234567";
    ced.CodigoEmpresaBanco = "99887766";
    // As 28 is even, a bank keeps one Carteira: 341, at position 12, gets "109" for i = 12, 40,
    // 68.
    t->Carteira = i % 2 ? "09" : "109";
    t->NossoNumero = std::to_string(1 + 7919 * i % 999999);
    t->Parcela = std::to_string(1 + i % 12);
    t->DataJuliana = "0695";
    t->DataVencimento = base::DateTime::fromParts(2025, 3, 10).addDays(i % 400);
    // LL keeps the product in 64 bits; an int would overflow from i = 1740. Title 12 gets 1999 +
    // 14814804 = 14816803 cents.
    t->ValorDocumento = base::Money::fromCents(1999 + 1234567LL * i % 100000000LL);
    return t;
}

} // namespace bench
