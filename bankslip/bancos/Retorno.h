#pragma once
// What the return readers of the banks share: the lines of the file with their numbers, each
// record decoded by its layout, and every fault refused with a message that names the file, the
// line, the positions and the value, so that nothing half-read is taken for the file.

#include "bankslip/Formatacao.h"
#include "bankslip/TbsCobranca.h"
#include "bankslip/TbsTitulo.h"

#include "textfile/RecordLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bankslip::bancos {

class LeitorRetorno {
public:
    LeitorRetorno(TbsCobranca& cobranca, const std::vector<std::string>& linhas)
        : cobranca_(cobranca), linhas_(linhas)
    {
    }

    int Linhas() const { return static_cast<int>(linhas_.size()); }
    // The line of that number (from 1).
    const std::string& Linha(int numero) const { return linhas_[static_cast<std::size_t>(numero - 1)]; }
    // "Arquivo <nome>, linha <n>: <mensagem>".
    [[noreturn]] void Falhar(int numero, const std::string& mensagem) const;
    // The line decoded by its layout; a field that is not what it should be is refused.
    textfile::Record Decodificar(const textfile::RecordLayout& layout, int numero) const;

    // A CNAB400 file ends with its "9" trailer, and the sequence numbers of 395 to 400 run from
    // 000001 without a gap.
    void ExigirEstrutura400() const;

    // A title of the file, listed as it is.
    void Adicionar(std::unique_ptr<TbsTitulo> titulo) { cobranca_.Titulos.Insert(cobranca_.Titulos.Count(), std::move(titulo)); }

    TbsCobranca& Cobranca() const { return cobranca_; }

private:
    TbsCobranca& cobranca_;
    const std::vector<std::string>& linhas_;
};

// The decoded values of a record.
std::string Texto(const textfile::Record& r, std::string_view campo);
base::Money Valor(const textfile::Record& r, std::string_view campo); // an amount of blanks is 0
base::DateTime Data(const textfile::Record& r, std::string_view campo); // zeros or blanks: no date
int Inteiro(const textfile::Record& r, std::string_view campo);        // blanks are 0

// The start of a layout's reader: Titulos cleared, a file of lines, its first line of the
// layout's length (`LayoutArquivo` set to the layout, or laOutro when the length differs).
void IniciarRetorno(TbsCobranca& c, const std::vector<std::string>& linhas, int comprimento, TLayoutArquivo layout);

// The checks of a CNAB400 return of bank `banco` (the header's "02RETORNO01COBRANCA" and its
// bank at 77 to 79, the trailer, the sequence numbers) and the beneficiary the header names (its
// name at 47 to 76 and the bank). `naoRetorno` follows the file's name when the header is no
// return's.
TbsCedente LerCabecalho400(const LeitorRetorno& leitor, std::string_view banco, const std::string& nomeBanco,
                           std::string_view naoRetorno);

// The fields that the CNAB400 return details of every bank hold under the same names: the
// beneficiary's inscription and account, seu and nosso número, carteira, the amounts, the credit
// date and the payer's name.
void LerDetalhe400(const textfile::Record& d, TbsTitulo& t);

// "01"/"1" a natural person, "02"/"2" a company, anything else another inscription.
TTipoInscricao InscricaoLida(std::string_view codigo);

} // namespace bankslip::bancos
