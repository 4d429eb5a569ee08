/*
 * Builds filled titles and the surroundings a slip test needs. BoletoDeTeste first calls
 * PrepararAmbienteDeTeste, which draws the logos on its first call and sets the logo folder and
 * the clock on every call, then hands its defaults and the caller's entries to TituloDeTeste.
 * Folder and clock are shared settings that nothing here puts back, so they outlast the test that
 * set them.
 */
#pragma once
// Titles for the slip tests: a complete title of a bank, the clock at 14/12/2026 17:26:39 and a
// placeholder logo for every bank, written once into a temporary folder.

#include "TituloDeTeste.h"

#include "bankslip/Relogio.h"
#include "bankslip/boleto/Logos.h"

#include "report/Element.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// With `comLogos` false the folder is a subfolder that is never created, so it holds no logo.
// BoletoDeTeste calls this with the default, so a test without logos has to call it again after
// building its title.
inline void PrepararAmbienteDeTeste(bool comLogos = true)
{
    // Static because the folder is deleted with the object; a plain local would take the logos
    // away on return.
    static QTemporaryDir pasta;
    static bool escrita = false;
    if (!escrita) {
        QImage logo(132, 32, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.fillRect(2, 2, 40, 28, Qt::black);
        p.end();
        for (const char* c : {"399", "356", "748", "341", "653", "033", "246", "212", "756", "707", "224", "643", "329",
                              "604", "457", "094", "021", "104"})
            logo.save(pasta.filePath(QString::fromLatin1(c) + QStringLiteral(".png")));
        escrita = true;
    }
    bankslip::DefinirPastaLogos(comLogos ? pasta.path() : pasta.filePath(QStringLiteral("nenhuma")));
    bankslip::DefinirHoje(base::DateTime::fromParts(2026, 12, 14, 17, 26, 39));
}

// A title of the bank with the beneficiary, payer and amounts filled; `entradas` go over them.
inline TituloTeste BoletoDeTeste(const std::string& banco, const std::vector<std::pair<const char*, const char*>>& entradas = {})
{
    PrepararAmbienteDeTeste();
    std::vector<std::pair<const char*, const char*>> todas = {
        {"Cedente.Nome", "Comércio de Peças Ltda"},
        {"Cedente.RazaoSocial", "Comercio de Pecas Ltda"},
        {"Cedente.NumeroCPFCGC", "12345678000195"},
        {"Cedente.Endereco.Rua", "Rua das Flores"},
        {"Cedente.Endereco.Numero", "100"},
        {"Cedente.Endereco.Complemento", "Sala 2"},
        {"Cedente.Endereco.Bairro", "Centro"},
        {"Cedente.Endereco.Cidade", "Curitiba"},
        {"Cedente.Endereco.Estado", "PR"},
        {"Cedente.Endereco.CEP", "80010000"},
        {"Sacado.Nome", "José da Silva"},
        {"Sacado.TipoInscricao", "tiPessoaFisica"},
        {"Sacado.NumeroCPFCGC", "12345678909"},
        {"Sacado.Endereco.Rua", "Avenida Brasil"},
        {"Sacado.Endereco.Numero", "55"},
        {"Sacado.Endereco.Complemento", "apto 3"},
        {"Sacado.Endereco.Bairro", "Água Verde"},
        {"Sacado.Endereco.Cidade", "Curitiba"},
        {"Sacado.Endereco.Estado", "PR"},
        {"Sacado.Endereco.CEP", "80240000"},
        {"NumeroDocumento", "NF9"},
        {"NossoNumero", "123"},
        {"DataDocumento", "01/12/2026"},
        {"DataVencimento", "20/12/2026"},
        {"ValorDocumento", "1234,56"},
        {"LocalPagamento", "Pagável em qualquer banco até o vencimento"},
        {"Carteira", "109"},
    };
    // A repeated path stays in the list twice, the caller's last, so the override depends on this
    // order.
    for (const auto& e : entradas)
        todas.push_back(e);
    return TituloDeTeste(banco, todas);
}

// A text of the tests' own UTF-8 source.
inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// GoogleTest finds PrintTo through the namespace of its argument, so it has to sit in the one
// QString is in.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
