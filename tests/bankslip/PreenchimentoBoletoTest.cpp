// The filled layouts read as data: texts, visibility, fonts and places of the elements.
#include "BoletoDeTeste.h"

#include "bankslip/boleto/Preenchimento.h"

#include "bankslip/ClasseBanco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace bankslip;

namespace {

// One expectation about one element of the filled slip. The optionals keep "not checked" apart
// from "must be this value": std::nullopt skips the comparison, while an empty text demands that
// the element was cleared.
struct Espera {
    const char* elemento;
    std::optional<const char*> texto;
    std::optional<bool> visivel = std::nullopt;
    std::optional<double> pontos = std::nullopt;
};

// One row of the parameterised test. The bank code and the property paths go to BoletoDeTeste, the
// hook may then change the title in code, and the expectations are read from the finished layout.
struct Caso {
    const char* nome;
    const char* banco;
    std::vector<std::pair<const char*, const char*>> entradas;
    std::vector<Espera> esperas;
    // Runs after the paths are applied and may be empty. The row "sem datas" uses it to set a
    // rebate of -3, whose sign appears in the expected text as -R$ 3,00.
    std::function<void(TbsTitulo&)> ajuste = {};
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Caso. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

// Some rows come in pairs that differ in one input, which shows that this input causes the change:
// with CobrancaRegistrada 1, bank 341 prints DescontoAbatimento 5 as 5,00, and with 0 the same
// amounts leave the texts empty. Each row needs its own name, because the test name is derived
// from it.
std::vector<Caso> casos()
{
    // The instruction rows fix order and fallbacks. With the standard remarks on, the protest,
    // discount and interest lines come before the title's own instructions, but bank 329 puts its
    // own first. A discount or interest without a date loses just that part of the sentence, while
    // the rebate line of "sem datas" names 20/12/2026, the due date. With the remarks off, the
    // title's own instructions stand alone even when DataProtesto is set.
    return {
        {"341 registrado",
         "341",
         {{"CobrancaRegistrada", "1"}, {"DescontoAbatimento", "5"}, {"ValorCobrado", "1229,56"}, {"ValorOutrosCreditos", "2"}},
         {{"txtCarteira", "109"}, {"txtCarteira3", "109"}, {"txtValorDescontoAbatimento3", "5,00"},
          {"txtValorCobrado", "1.229,56"}, {"txtValorMoraMultaB3", "2,00"}, {"lblOutrasDeducoes3", "(-) Outras Deduções"},
          {"lblOutrosAcrescimos", "(+) Outros Acréscimos"}, {"txtValorDescontoAbatimentoB3", ""},
          {"txtValorMoraMulta3", ""}, {"txtNomeBanco3", "", true}, {"imgNomeBancoItau3", std::nullopt, true},
          {"lblLocalPagamento3", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
          {"txtValorDocumento3", "1.234,56"}, {"txtDataVencimento", "20/12/2026"}, {"txtDataDocumento3", "01/12/2026"},
          {"txtDataProcessamento3", "14/12/2026"}, {"txtCodigoBanco3", "341-7"}, {"txtEspecieMoeda3", "R$"},
          {"txtAceite3", "N"}, {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO", std::nullopt, 8}}},
        {"341 sem registro",
         "341",
         {{"CobrancaRegistrada", "0"}, {"DescontoAbatimento", "5"}, {"ValorCobrado", "1229,56"}, {"ValorOutrosCreditos", "2"}},
         {{"txtCarteira", ""}, {"txtCarteira3", ""}, {"txtValorDescontoAbatimento3", ""}, {"txtValorCobrado", ""},
          {"txtValorMoraMultaB3", ""}, {"lblOutrasDeducoes3", ""}, {"lblOutrosAcrescimos", ""}}},
        {"033 carteira 101", "033", {{"Carteira", "101"}}, {{"txtCarteira", "RCR"}, {"txtCarteira3", "RCR"}}},
        {"399 local", "399", {{"Cedente.ContaBancaria.DigitoConta", "12"}}, {{"lblLocalPagamento3", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
                                  {"txtNomeBanco", "HSBC", true}, {"imgNomeBanco", std::nullopt, true},
                                  {"txtEspecieDocumento3", "PD"}, {"txtEspecieMoeda", "REAL"}}},
        {"409 local", "409", {}, {{"lblLocalPagamento", "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
                                  {"txtLocalPagamento3", "Pagável em qualquer banco até o vencimento"}}},
        {"001 local", "001", {}, {{"lblLocalPagamento3", "Local de Pagamento"}, {"txtLocalPagamento3", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO", std::nullopt, 7},
                                  {"txtNomeBanco3", "Banco do Brasil SA", true, 10}}},
        {"329 local e código", "329", {}, {{"lblLocalPagamento", "Local de Pagamento"}, {"txtCodigoBanco", "329-8"}}},
        {"237 com 229", "237", {{"Cedente.ContaBancaria.BancoCorrespondente", "229"}},
         {{"lblLocalPagamento3", "Local de Pagamento"}, {"txtCodigoBanco3", "237-2"}}},
        {"237 com 707", "237", {{"Cedente.ContaBancaria.BancoCorrespondente", "707"}},
         {{"lblLocalPagamento3", "Local de Pagamento"}, {"txtCodigoBanco3", "237-4"},
          {"txtNomeCedente3", "COMÉRCIO DE PEÇAS LTDA / BANCO DAYCOVAL S.A"}}},
        {"094 código", "094", {}, {{"txtCodigoBanco3", "094-1"}}},
        {"748 código e local", "748", {}, {{"txtCodigoBanco", "748-X"},
                                          {"lblLocalPagamento", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )"}}},
        {"004 nome em 8", "004", {}, {{"txtNomeBanco3", "BANCO DO NORDESTE", true, 8},
                                     {"lblLocalPagamento3", "Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO DO NORDESTE)"}}},
        {"sem datas", "237",
         {{"GeraObsevacaoPadraoVariaveis", "1"}, {"ValorDesconto", "10"}, {"ValorMoraJuros", "1,5"}},
         {{"txtInstrucoes3", "Conceder abatimento de -R$ 3,00 para pagamento até 20/12/2026\nConceder desconto de R$ 10,00\n"
                             "Cobrar juros de R$ 1,50 por dia de atraso"}},
         [](TbsTitulo& t) { t.ValorAbatimento = base::Money::fromWhole(-3); }},
        {"com datas e próprias", "237",
         {{"GeraObsevacaoPadraoVariaveis", "1"}, {"DataProtesto", "30/12/2026"}, {"ValorDesconto", "1000"},
          {"DataDesconto", "15/12/2026"}, {"ValorMoraJuros", "1,5"}, {"DataMoraJuros", "21/12/2026"},
          {"Instrucoes", "Não receber após 30 dias"}},
         {{"txtInstrucoes", "Protestar em 30/12/2026\nConceder desconto de R$ 1.000,00 para pagamento até 15/12/2026\n"
                            "Cobrar juros de R$ 1,50 por dia de atraso para pagamento a partir de 21/12/2026\n"
                            "Não receber após 30 dias"}}},
        {"329 instruções primeiro", "329",
         {{"GeraObsevacaoPadraoVariaveis", "1"}, {"DataProtesto", "30/12/2026"}, {"Instrucoes", "Própria"}},
         {{"txtInstrucoes3", "Própria\nProtestar em 30/12/2026"}}},
        {"sem padrão", "237", {{"DataProtesto", "30/12/2026"}, {"Instrucoes", "Só esta"}}, {{"txtInstrucoes2", std::nullopt}, {"txtInstrucoes", "Só esta"}}},
        {"valor cobrado zero", "237", {{"ValorCobrado", "0"}}, {{"txtValorCobrado3", ""}}},
        {"correspondente 320", "237", {{"Cedente.ContaBancaria.BancoCorrespondente", "320"}},
         {{"txtInstrucoes", "Titulo cedido fiduciariamente, não pagar diretamente a Comercio de Pecas Ltda\n"
                            "Comercio de Pecas Ltda CNPJ: 12345678000195\nRua das Flores, 100 - 80010000 Centro Curitiba PR"}}},
        {"correspondente 637", "237", {{"Cedente.ContaBancaria.BancoCorrespondente", "637"}},
         {{"txtNomeCedente", "COMÉRCIO DE PEÇAS LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedente3", "COMÉRCIO DE PEÇAS LTDA      CNPJ: 12345678000195"},
          {"txtNomeCedenteEntrega", "COMÉRCIO DE PEÇAS LTDA"}}},
        {"responsabilidade S", "237", {{"Cedente.ContaBancaria.BoletoResponsabilidade", "S"}},
         {{"lblInstrucoes3", "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"}}},
        {"responsabilidade do beneficiário", "237", {},
         {{"lblInstrucoes", "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"}}},
        {"pagador CPF e avalista CPF", "237",
         {{"SacadoAvalista.Nome", "Maria Souza"}, {"SacadoAvalista.TipoInscricao", "tiPessoaFisica"},
          {"SacadoAvalista.NumeroCPFCGC", "98765432100"}},
         {{"txtSacadoCPFCGC3", "CPF: 123.456.789-09"}, {"txtSacadoNome", "JOSÉ DA SILVA"},
          {"txtSacadoRuaNumeroComplemento3", "AVENIDA BRASIL, 55   APTO 3"},
          {"txtSacadoCEPBairroCidadeEstado3", "80240-000    ÁGUA VERDE    CURITIBA    PR"},
          {"txtSacadoAvalistaNome3", "MARIA SOUZA"}, {"txtSacadoAvalistaCPFCGC", "CPF: 987.654.321-00"},
          {"lblSacadoAvalista3", "Sacador / Avalista "}}},
        {"pagador CNPJ e avalista CNPJ", "237",
         {{"Sacado.TipoInscricao", "tiPessoaJuridica"}, {"Sacado.NumeroCPFCGC", "11222333000181"},
          {"SacadoAvalista.Nome", "Avalista SA"}, {"SacadoAvalista.TipoInscricao", "tiPessoaJuridica"},
          {"SacadoAvalista.NumeroCPFCGC", "11444777000161"}},
         {{"txtSacadoCPFCGC", "CNPJ: 11.222.333/0001-81"}, {"txtSacadoAvalistaCPFCGC3", "CNPJ: 11.444.777/0001-61"}}},
        {"pagador e avalista outros", "237",
         {{"Sacado.TipoInscricao", "tiOutro"}, {"Sacado.NumeroCPFCGC", "X123"}, {"SacadoAvalista.Nome", "Avalista"},
          {"SacadoAvalista.TipoInscricao", "tiOutro"}, {"SacadoAvalista.NumeroCPFCGC", "Y9"}},
         {{"txtSacadoCPFCGC3", "X123"}, {"txtSacadoAvalistaCPFCGC3", "Y9"}}},
        {"sem avalista", "237", {}, {{"lblSacadoAvalista", ""}, {"txtSacadoAvalistaNome3", ""}, {"txtSacadoAvalistaCPFCGC3", ""}}},
        {"linha no recibo", "237", {{"Cedente.LinhaDigitavelRecibPagador", "1"}},
         {{"lblReciboPagador", "Recibo Pagador", true}, {"lblReciboSacado", std::nullopt, false},
          {"txtLinhaDigitavel", std::nullopt, true}}},
        {"recibo sem linha", "237", {},
         {{"lblReciboPagador", "", false}, {"lblReciboSacado", "Recibo do Pagador", true}, {"txtLinhaDigitavel", "", false}}},
    };
}

class PreenchimentoGenerico : public ::testing::TestWithParam<Caso> {};

// Fills the whole slip for one row and reads the result by element name, without rendering it, so
// a wrong text is reported together with the element that holds it.
TEST_P(PreenchimentoGenerico, EscreveOsElementosDaRegra)
{
    const Caso& c = GetParam();
    TituloTeste t = BoletoDeTeste(c.banco, c.entradas);
    // Turns on the two bands that are off by default, so that a row may also name elements there,
    // such as txtNomeCedenteEntrega.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // Calling an empty std::function would throw std::bad_function_call. The hook has to run
    // before PrepararBoleto, which reads the title.
    if (c.ajuste)
        c.ajuste(t);
    TBoleto l;
    // MensagemDe gives "(nenhum erro)" when nothing is thrown. Comparing that text makes a refused
    // slip show its reason, and the ASSERT stops the test before a half-filled layout is read.
    ASSERT_EQ(MensagemDe([&] { PrepararBoleto(t, l); }), "(nenhum erro)");
    for (const Espera& e : c.esperas) {
        // Procurar yields null for an unknown name, so the assertion can report the missing
        // element before el is dereferenced. An expectation with all its optionals empty, like the
        // one for txtInstrucoes2, checks just that the element exists.
        const report::Element* el = l.Procurar(u8(e.elemento));
        ASSERT_NE(el, nullptr) << e.elemento;
        if (e.texto) {
            EXPECT_EQ(el->text, u8(*e.texto)) << e.elemento;
        }
        if (e.visivel) {
            EXPECT_EQ(el->visible, *e.visivel) << e.elemento;
        }
        if (e.pontos) {
            EXPECT_DOUBLE_EQ(el->style.font.pointSizeF(), *e.pontos) << e.elemento;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regras, PreenchimentoGenerico, ::testing::ValuesIn(casos()),
                         [](const auto& info) {
                             // GoogleTest wants unique test names made of letters, digits and
                             // underscores, so each other byte becomes an underscore: "341
                             // registrado" gives 341_registrado, and an accented letter, two bytes
                             // in UTF-8, gives two underscores. Two rows whose names differ only
                             // in such characters would collide.
                             std::string n;
                             for (char ch : std::string(info.param.nome))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

} // namespace

namespace {
// A bank whose handler leaves the slip's texts alone (no FormatarBoleto).
struct TbsBanco998Completo {
    static std::string GetNomeBanco() { return "Banco de Teste"; }
    static std::string CalcularDigitoNossoNumero(const TbsTitulo&) { return "7"; }
    static std::string GetCampoLivreCodigoBarra(const TbsTitulo&) { return "1234567890123456789012345"; }
};
} // namespace

// ImprimirDigitoBoleto decides whether the check digit follows the number. One title is filled
// twice to show both answers, 123-7 with 1 and 123 with 0, and the test bank keeps the formatting
// of a real bank's handler out of the result.
TEST(Preenchimento, NossoNumeroComDigitoEmTodasAsBandasEnoCodigoDeBaixa)
{
    RegistrarClasse(DescreverClasse<TbsBanco998Completo>("TbsBanco998"));
    TituloTeste t = BoletoDeTeste("998", {{"Cedente.ContaBancaria.ImprimirDigitoBoleto", "1"}});
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TBoleto l;
    PrepararBoleto(t, l);
    for (const char* n : {"txtNossoNumeroEntrega", "txtNossoNumero", "txtNossoNumero2", "txtNossoNumero3", "txtCodigoBaixa3"})
        EXPECT_EQ(l.Elemento(u8(n)).text, u8("123-7")) << n;
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 0;
    TBoleto s;
    PrepararBoleto(t, s);
    EXPECT_EQ(s.Elemento(u8("txtNossoNumero3")).text, u8("123"));
    EXPECT_EQ(s.Elemento(u8("txtCodigoBanco3")).text, u8("998-") + QString::fromStdString(t.Cedente.ContaBancaria.Banco.Digito()));
}

// The title as built turns on QRSubDetail1 and bandDetalhe and leaves the other two off; the two
// flags add QRBandComprovanteEntrega and QRFichaRegistro. Each filling gets its own TBoleto, since
// PrepararBoleto writes into the layout it is given.
TEST(Preenchimento, BandasPadraoEasQuatro)
{
    TituloTeste t = BoletoDeTeste("237");
    TBoleto l;
    PrepararBoleto(t, l);
    EXPECT_FALSE(l.QRBandComprovanteEntrega().enabled);
    EXPECT_TRUE(l.QRSubDetail1().enabled);
    EXPECT_FALSE(l.QRFichaRegistro().enabled);
    EXPECT_TRUE(l.bandDetalhe().enabled);
    EXPECT_EQ(l.Relatorio.title, u8(" Cobrança - NF9  BRADESCO S.A. - Sacado: José da Silva"));

    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TBoleto q;
    PrepararBoleto(t, q);
    EXPECT_TRUE(q.QRBandComprovanteEntrega().enabled);
    EXPECT_TRUE(q.QRFichaRegistro().enabled);
    EXPECT_EQ(q.Elemento(u8("txtSacadoNomeEntrega")).text, u8("JOSÉ DA SILVA"));
    EXPECT_EQ(q.Elemento(u8("txtDataProcessamentoEntrega")).text, u8("14/12/2026"));
    EXPECT_EQ(q.Elemento(u8("txtValorDocumentoEntrega")).text, u8("1.234,56"));
    for (const char* n : {"txtNumeroDocumentoEntrega", "txtNumeroDocumento", "txtNumeroDocumento2", "txtNumeroDocumento3"})
        EXPECT_EQ(q.Elemento(u8(n)).text, u8("NF9")) << n;
}

// The address decides the places in the beneficiary's cell. With one, the name stands to the right
// of its label and the address below it; without one, the name moves under the label and the
// address is hidden. In the first group the name goes from (48, 61) to (8, 71), and its label
// moves up from 63 to 61.
TEST(Preenchimento, EnderecoDoBeneficiarioPresenteEAusente)
{
    struct Lugar {
        const char* nome;
        const char* endereco;
        const char* rotulo;
        int xNome, yNome, yEndereco, yRotulo;
        bool com;
    };
    const Lugar lugares[] = {
        {"txtNomeCedente", "txtEnderecoCedente", "lblNomeCedente", 48, 61, 74, 63, true},
        {"txtNomeCedente2", "txtEnderecoCedente2", "lblNomeCedente2", 48, 59, 72, 61, true},
        {"txtNomeCedente3", "txtEnderecoCedente3", "lblNomeCedente3", 48, 63, 76, 65, true},
        {"txtNomeCedente", "txtEnderecoCedente", "lblNomeCedente", 8, 71, 74, 61, false},
        {"txtNomeCedente2", "txtEnderecoCedente2", "lblNomeCedente2", 8, 68, 72, 59, false},
        {"txtNomeCedente3", "txtEnderecoCedente3", "lblNomeCedente3", 8, 72, 76, 61, false},
    };
    for (const Lugar& lg : lugares) {
        // Each row starts from a new title and a new layout, because filling moves elements and a
        // second filling would begin from places already changed.
        TituloTeste t = BoletoDeTeste("237", {{"Cedente.EnderecoCedente", lg.com ? "Rua das Flores, 100 - Curitiba" : ""}});
        t.ImprimeFichaRegistro = tSim;
        TBoleto l;
        PrepararBoleto(t, l);
        const report::Element& nome = l.Elemento(u8(lg.nome));
        const report::Element& end = l.Elemento(u8(lg.endereco));
        EXPECT_NEAR(nome.rectMm.left(), PixelsEmMm(lg.xNome), 1e-9) << lg.nome;
        EXPECT_NEAR(nome.rectMm.top(), PixelsEmMm(lg.yNome), 1e-9) << lg.nome;
        EXPECT_NEAR(end.rectMm.top(), PixelsEmMm(lg.yEndereco), 1e-9) << lg.endereco;
        EXPECT_NEAR(l.Elemento(u8(lg.rotulo)).rectMm.top(), PixelsEmMm(lg.yRotulo), 1e-9) << lg.rotulo;
        EXPECT_EQ(end.visible, lg.com);
        EXPECT_EQ(end.text, lg.com ? u8("Rua das Flores, 100 - Curitiba") : QString());
        if (!lg.com) { // sent behind the name
            // Elements are drawn in list order, so a lower index lies behind. Name and address
            // share a band, hence one list serves both searches.
            const auto& els = l.BandaDe(end.name)->elements;
            auto pos = [&](const QString& n) {
                return std::find_if(els.begin(), els.end(), [&](const auto& e) { return e.name == n; }) - els.begin();
            };
            EXPECT_LT(pos(end.name), pos(nome.name));
        }
    }
}

// A number that is zero, empty or holds a letter is refused before anything is written, which is
// why an element's text and a band switch are compared with their state before the call. The
// message quotes the value as given, so "000" is not shortened to 0.
TEST(Preenchimento, NossoNumeroInvalidoRecusadoAntesDeQualquerBanda)
{
    for (const char* n : {"0", "000", "", "12A"}) {
        TituloTeste t = BoletoDeTeste("237", {{"NossoNumero", n}});
        TBoleto l;
        const QString antes = l.Elemento(u8("txtNomeBanco3")).text;
        EXPECT_EQ(MensagemDe([&] { PrepararBoleto(t, l); }),
                  std::string("Nosso Número em branco ou Inválido (") + n + ")!");
        EXPECT_EQ(l.Elemento(u8("txtNomeBanco3")).text, antes);
        EXPECT_FALSE(l.QRBandComprovanteEntrega().enabled);
    }
}

// A logo takes the place of the bank's name in txtNomeBanco3; where there is no image the name has
// to remain, or the slip would not say which bank it belongs to. The first half runs without
// logos, the second with them but with none for 707 on the delivery receipt.
TEST(Preenchimento, SemLogoInstaladoONomeDoBancoFicaNoLugar)
{
    TituloTeste t = BoletoDeTeste("341");
    t.ImprimeComprovanteEntrega = aSim;
    PrepararAmbienteDeTeste(false);
    TBoleto l;
    PrepararBoleto(t, l);
    EXPECT_EQ(l.Elemento(u8("txtNomeBanco3")).text, u8("Banco Itaú S.A."));
    EXPECT_FALSE(l.Elemento(u8("imgNomeBancoItau3")).visible);
    // The logos are put back before the second half, which expects one for 707 in the third group.
    // The setting is not local to this test either.
    PrepararAmbienteDeTeste(true);

    // the delivery receipt has no logo of 707: its name stays
    TituloTeste d = BoletoDeTeste("707");
    d.ImprimeComprovanteEntrega = aSim;
    TBoleto l2;
    PrepararBoleto(d, l2);
    EXPECT_FALSE(l2.Elemento(u8("txtNomeBancoEntrega")).text.isEmpty());
    EXPECT_TRUE(l2.Elemento(u8("txtNomeBanco3")).text.isEmpty());
    EXPECT_TRUE(l2.Elemento(u8("imgNomeBancoDaycoval3")).visible);
}

// An element later in the list is drawn over an earlier one. Bank 399 shows its name and its logo
// together, so there the name must come later to stay readable. The order is read from the layout
// as constructed, with no title filled in.
TEST(Leiaute, OrdemDeDesenhoDoNomeEDosLogos)
{
    PrepararAmbienteDeTeste();
    TBoleto l;
    auto pos = [&](const char* n) {
        const auto& els = l.BandaDe(u8(n))->elements;
        return std::find_if(els.begin(), els.end(), [&](const auto& e) { return e.name == u8(n); }) - els.begin();
    };
    // the name over the 399 logo, every other logo over the name
    EXPECT_LT(pos("imgNomeBancoEntrega"), pos("txtNomeBancoEntrega"));
    EXPECT_LT(pos("txtNomeBancoEntrega"), pos("imgNomeBancoEntregaItau"));
    EXPECT_LT(pos("txtNomeBanco3"), pos("imgNomeBanco03"));
    EXPECT_LT(pos("txtNomeBanco"), pos("imgNomeBancoItau"));
}

// For bank 399 the choice depends on CobrancaRegistrada, 0 giving SemRegistro and 1 giving
// Generico, while bank 341 stays Generico even with 0. Banks 104 and 021 have layouts of their
// own.
TEST(Preenchimento, EscolhaDoLeiaute)
{
    struct {
        const char* banco;
        int registrada;
        TipoLeiaute tipo;
    } casos[] = {{"399", 0, TipoLeiaute::SemRegistro}, {"399", 1, TipoLeiaute::Generico}, {"104", 0, TipoLeiaute::Banco104},
                 {"021", 1, TipoLeiaute::Banco021}, {"341", 0, TipoLeiaute::Generico}};
    for (const auto& c : casos) {
        TituloTeste t = BoletoDeTeste(c.banco);
        t.CobrancaRegistrada = c.registrada;
        EXPECT_EQ(EscolherLeiaute(t), c.tipo) << c.banco;
    }
}
