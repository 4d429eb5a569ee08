#pragma once
// The remittance and return files of collection titles. A caller fills Titulos and asks for a
// remittance file (GerarRemessa), or names a return file and has it read into Titulos
// (LerRetorno); Relatorio lists the file and its titles. The record layouts are the banks':
// the handler of the bank concerned (ClasseBanco.h) builds or reads the lines, and this
// component writes or loads the file.
//
// A remittance is written in Windows-1252 with CR LF after every line, the last included, and
// no byte-order mark, under a temporary name beside NomeArquivo and moved over it only when
// complete: a refused remittance leaves an existing file of that name as it was. A return file
// may carry a UTF-8 or UTF-16 byte-order mark; without one it is read as Windows-1252. After
// any failure Titulos is empty, so that nothing half-read is taken for the file's content.

#include "bankslip/Enumeracoes.h"
#include "bankslip/TbsTituloList.h"

#include "base/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace bankslip {

// What the last GerarRemessa or LerRetorno let through but the user should know: a text cut to
// its field, a return segment skipped.
struct AvisoCobranca {
    int titulo = 0;   // the title's position counting from 1; 0 when it concerns no title
    int linha = 0;    // the file's line, for a return
    std::string campo; // the property path
    int largura = 0;   // the field's width
    std::string valor; // the full value
    std::string texto; // the whole warning as the user reads it
};

class TbsCobranca {
public:
    TbsCobranca() = default;
    TbsCobranca(const TbsCobranca&) = delete;
    TbsCobranca& operator=(const TbsCobranca&) = delete;

    std::string NomeArquivo;
    int NumeroArquivo = 0;
    base::DateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TbsTituloList Titulos;

    // Strict remittance: a text that does not fit its field is refused instead of cut.
    bool Estrito = false;

    // Writes the remittance of Titulos to NomeArquivo. True when the file was written. Refused
    // (ErroCobranca), writing nothing: an empty list, a bank without remittance files, and every
    // refusal of the bank's layout (a title of another bank, a value that does not fit).
    bool GerarRemessa();
    // The same of the titles `proximo` gives one at a time (nullptr when none is left; a title
    // given stays valid until the next call; the bank of the first chooses the layout), with the
    // memory of one title: each is checked and written as it comes, the counts the trailers need
    // kept aside. A refusal at any title leaves NomeArquivo as it was.
    bool GerarRemessa(const std::function<const TbsTitulo*()>& proximo);

    // Reads the return file NomeArquivo into Titulos, and NumeroArquivo, DataArquivo,
    // LayoutArquivo and TipoMovimento from it. Refused (ErroCobranca), with Titulos empty: a
    // missing or empty file, a file that is no return of a supported layout and bank, and every
    // fault the bank's reader finds (a line of another length, a missing trailer, a value that is
    // not one), the message naming the file and the line.
    bool LerRetorno();

    // The report of the file and its titles, one entry per line.
    std::vector<std::string> GerarRelatorio() const;
    std::vector<std::string> Relatorio() const { return GerarRelatorio(); }

    // The warnings of the last GerarRemessa or LerRetorno.
    const std::vector<AvisoCobranca>& Avisos() const { return avisos_; }
    // The lines and the titles of the last remittance written.
    int LinhasGravadas() const { return linhasGravadas_; }
    int TitulosGravados() const { return titulosGravados_; }
    // The bank code that the last return file named (its three characters as they stand).
    const std::string& BancoRetorno() const { return bancoRetorno_; }

    // For the banks' layouts: a warning of the file being written or read.
    void Avisar(AvisoCobranca aviso) { avisos_.push_back(std::move(aviso)); }

private:
    bool lerRetorno();

    std::vector<AvisoCobranca> avisos_;
    int linhasGravadas_ = 0;
    int titulosGravados_ = 0;
    std::string bancoRetorno_;
};

} // namespace bankslip
