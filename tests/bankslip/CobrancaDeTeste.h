#pragma once
// What the remittance and return tests share: a scratch folder, the titles of the golden
// remittances, a file read back whole, the check of a record field by field, and the placing of
// fields into a return line.

#include "TituloDeTeste.h"

#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsCobranca.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A folder of its own for one test, removed with everything in it.
class PastaTemporaria {
public:
    PastaTemporaria()
    {
        std::string modelo = (std::filesystem::temp_directory_path() / "kelvo-cnab-XXXXXX").string();
        if (!::mkdtemp(modelo.data()))
            throw std::runtime_error("no scratch folder");
        caminho_ = modelo;
    }
    ~PastaTemporaria()
    {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }

private:
    std::filesystem::path caminho_;
};

inline std::string LerArquivo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void GravarArquivo(const std::string& caminho, const std::string& bytes)
{
    std::ofstream out(caminho, std::ios::binary);
    out << bytes;
}

// The lines of a remittance (CR LF after each).
inline std::vector<std::string> LinhasCrLf(const std::string& bytes)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = bytes.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
        linhas.push_back(bytes.substr(inicio, fim - inicio));
    return linhas;
}

using Entradas = std::vector<std::pair<const char*, const char*>>;

// A title of `banco` with only the given properties set.
inline TituloTeste TituloCom(const std::string& banco, const Entradas& entradas)
{
    bankslip::RegistrarBancos();
    TituloTeste t;
    DefinirPropriedade(t, "Cedente.ContaBancaria.Banco.Codigo", banco);
    for (const auto& [caminho, valor] : entradas)
        DefinirPropriedade(t, caminho, valor);
    return t;
}

// The beneficiary of the golden remittances.
inline Entradas CedenteDeTeste()
{
    return {{"Cedente.Nome", "Kelvo Indústria e Comércio SA"},
            {"Cedente.TipoInscricao", "tiPessoaJuridica"},
            {"Cedente.NumeroCPFCGC", "12345678000195"},
            {"Cedente.ContaBancaria.CodigoAgencia", "0057"},
            {"Cedente.ContaBancaria.DigitoAgencia", "3"},
            {"Cedente.ContaBancaria.NumeroConta", "12345"},
            {"Cedente.ContaBancaria.DigitoConta", "6"},
            {"Cedente.CodigoCedente", "123456"},
            {"Cedente.DigitoCodigoCedente", "7"}};
}

// The three titles of the golden remittances: an accented payer (a person), a company whose
// name is longer than 30 characters, and a title with interest, discount, IOF and rebate.
inline std::vector<Entradas> TitulosDeTeste()
{
    return {
        {{"NossoNumero", "12345678"}, {"SeuNumero", "NF-1001/1"}, {"NumeroDocumento", "1001/1"}, {"Carteira", "109"},
         {"DataDocumento", "01/03/2025"}, {"DataVencimento", "10/03/2025"}, {"ValorDocumento", "123,45"},
         {"EspecieDocumento", "edDuplicataMercantil"}, {"AceiteDocumento", "adSim"}, {"TipoOcorrencia", "toRemessaRegistrar"},
         {"Sacado.TipoInscricao", "tiPessoaFisica"}, {"Sacado.NumeroCPFCGC", "12345678909"},
         {"Sacado.Nome", "José da Conceição Araújo"}, {"Sacado.Endereco.Rua", "Rua São João"},
         {"Sacado.Endereco.Numero", "120"}, {"Sacado.Endereco.Complemento", "apto 3"},
         {"Sacado.Endereco.Bairro", "Centro"}, {"Sacado.Endereco.CEP", "01310100"},
         {"Sacado.Endereco.Cidade", "São Paulo"}, {"Sacado.Endereco.Estado", "SP"}},
        {{"NossoNumero", "87654321"}, {"SeuNumero", "NF-1002"}, {"NumeroDocumento", "1002"}, {"Carteira", "109"},
         {"DataDocumento", "02/03/2025"}, {"DataVencimento", "02/04/2025"}, {"ValorDocumento", "5,07"},
         {"EspecieDocumento", "edNotaPromissoria"}, {"AceiteDocumento", "adNao"}, {"TipoOcorrencia", "toRemessaBaixar"},
         {"Sacado.TipoInscricao", "tiPessoaJuridica"}, {"Sacado.NumeroCPFCGC", "11222333000181"},
         {"Sacado.Nome", "Comércio de Máquinas Agrícolas do Vale Ltda"}, {"Sacado.Endereco.Rua", "Avenida Brasil"},
         {"Sacado.Endereco.Numero", "2500"}, {"Sacado.Endereco.Bairro", "Savassi"},
         {"Sacado.Endereco.CEP", "30140"}, {"Sacado.Endereco.Cidade", "Belo Horizonte"},
         {"Sacado.Endereco.Estado", "MG"}},
        {{"NossoNumero", "555"}, {"SeuNumero", "3"}, {"NumeroDocumento", "3"}, {"Carteira", "112"},
         {"DataDocumento", "05/03/2025"}, {"DataVencimento", "31/12/2025"}, {"ValorDocumento", "98765,43"},
         {"EspecieDocumento", "edWarrant"}, {"TipoOcorrencia", "toRemessaConcederAbatimento"},
         {"ValorMoraJuros", "1,23"}, {"DataDesconto", "20/12/2025"}, {"ValorDesconto", "10,00"}, {"ValorIOF", "0,38"},
         {"ValorAbatimento", "50,00"}, {"Sacado.TipoInscricao", "tiOutro"}, {"Sacado.NumeroCPFCGC", "998877"},
         {"Sacado.Nome", "Cooperativa Rural"}, {"Sacado.Endereco.Cidade", "Chapecó"}, {"Sacado.Endereco.Estado", "SC"}},
    };
}

// A component holding `titulos` of `banco`, each with the beneficiary of the tests.
inline void PreencherCobranca(bankslip::TbsCobranca& c, const std::string& banco, const std::vector<Entradas>& titulos)
{
    c.DataArquivo = base::DateTime::fromParts(2025, 3, 14, 10, 30, 5);
    c.NumeroArquivo = 7;
    for (const auto& e : titulos) {
        Entradas todas = CedenteDeTeste();
        todas.insert(todas.end(), e.begin(), e.end());
        c.Titulos.Add(TituloCom(banco, todas));
    }
}

// One field of a record: its positions (from 1) and what it holds.
struct CampoEsperado {
    const char* nome;
    int de;
    int ate;
    std::string conteudo;
};

inline void ConferirCampos(const std::string& linha, const std::vector<CampoEsperado>& campos)
{
    for (const auto& c : campos) {
        ASSERT_GE(linha.size(), static_cast<std::size_t>(c.ate)) << c.nome;
        EXPECT_EQ(linha.substr(static_cast<std::size_t>(c.de - 1), static_cast<std::size_t>(c.ate - c.de + 1)), c.conteudo)
            << c.nome << " (" << c.de << " a " << c.ate << ")";
    }
}

// A return line of `tamanho` blanks with each text placed at its position (from 1).
inline std::string Colocar(int tamanho, const std::vector<std::pair<int, std::string>>& campos)
{
    std::string linha(static_cast<std::size_t>(tamanho), ' ');
    for (const auto& [posicao, texto] : campos)
        linha.replace(static_cast<std::size_t>(posicao - 1), texto.size(), texto);
    linha.resize(static_cast<std::size_t>(tamanho), ' ');
    return linha;
}

inline std::string Sequencia(int n)
{
    std::string s = std::to_string(n);
    return std::string(6 - s.size(), '0') + s;
}

inline std::string JuntarCrLf(const std::vector<std::string>& linhas)
{
    std::string s;
    for (const auto& l : linhas)
        s += l + "\r\n";
    return s;
}
