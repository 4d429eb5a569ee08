/*
 * Builds the printable bank slip as report bands, from tables written in layout pixels and
 * converted to millimetres. The TBoleto constructor makes the generic layout out of four band
 * builders, three of which share grade(); the variant constructors then edit those finished bands,
 * finding elements by name and lines by position. Element names are therefore the contract between
 * tables, variants and callers of Procurar() and Elemento(). CriarLeiaute() is the way in: inside
 * a GUI application it copies prebuilt models, elsewhere it constructs the layout afresh.
 */
#include "bankslip/boleto/Leiautes.h"

#include "bankslip/Erro.h"

#include "report/Interleaved2of5.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace bankslip {
namespace {

using report::Band;
using report::Element;
using report::Frame;

constexpr double kLinhaMm = 0.26; // the thin frame line: one layout pixel
constexpr int kLarguraBanda = 718;

// Left, centre and right; alinhamento() maps them to Qt flags and treats a value other than C or D
// as left.
enum Alinha : char { E = 'e', C = 'c', D = 'd' };

// One element of a table: place and size in layout pixels, font, alignment, frame, fixed text.
struct Item {
    // In kGrade a leading '#' marks a placeholder that grade() swaps for the real name of each
    // band.
    const char* nome;
    // Measured from the band's top left corner, with y growing downwards.
    int x, y, w, h;
    double pt;
    bool negrito;
    Alinha alinha;
    const char* texto;
    bool moldura = false; // left and right edges (the bank-code box)
};

// Elements store millimetres, so coordinates from the tables must pass through here, and later
// edits convert with PixelsEmMm() as well.
QRectF px(double x, double y, double w, double h)
{
    return {PixelsEmMm(x), PixelsEmMm(y), PixelsEmMm(w), PixelsEmMm(h)};
}

// The family name can be empty, outside a GUI application or when the font is not installed; Qt
// then picks its default font.
QFont fonte(double pt, bool negrito)
{
    QFont f(FamiliaFonteBoleto());
    f.setPointSizeF(pt);
    f.setBold(negrito);
    return f;
}

Qt::Alignment alinhamento(Alinha a)
{
    const Qt::Alignment h = a == C ? Qt::AlignHCenter : a == D ? Qt::AlignRight : Qt::AlignLeft;
    return h | Qt::AlignTop;
}

// Turns a table row into an element, named as in the row. Callers that need a suffix call named()
// again on the result, which replaces the name.
Element rotulo(const Item& i)
{
    Element e = Element::label(QString::fromUtf8(i.texto), px(i.x, i.y, i.w, i.h));
    e.named(QString::fromUtf8(i.nome)).withFont(fonte(i.pt, i.negrito)).aligned(alinhamento(i.alinha));
    if (i.moldura) {
        Frame f;
        f.sides = Frame::Left | Frame::Right;
        f.widthMm = kLinhaMm;
        e.framed(f);
    }
    return e;
}

// A text block that starts empty, for text of several lines to be filled in later.
Element memo(const char* nome, int x, int y, int w, int h, double pt)
{
    Element e = Element::memo({}, px(x, y, w, h));
    e.named(QString::fromUtf8(nome)).withFont(fonte(pt, false));
    return e;
}

// The height is exactly 0, as the width is in vertical(). moverVerticais() and removerVerticais()
// recognise a vertical line by that zero width, so lines must not be given a thickness through
// their rectangle.
Element horizontal(double y, double x1, double x2)
{
    return Element::line(px(x1, y, x2 - x1, 0), kLinhaMm);
}

Element vertical(double x, double y1, double y2)
{
    return Element::line(px(x, y1, 0, y2 - y1), kLinhaMm);
}

// The dotted cut line between slips. Its style is what sets it apart from the frame:
// removerLinhas() spares it, and the variants find it by Qt::DotLine when they move it.
Element corte(double y, double x)
{
    return Element::line(px(x, y, 721, 0), kLinhaMm).styled(Qt::DotLine);
}

// A placeholder without a picture, hidden from the start, so that the logos of many banks can
// share one spot until one of them is filled and shown.
Element logo(const QString& nome, int x, int y, int w, int h)
{
    return Element::image(QImage(), px(x, y, w, h), false).named(nome).hidden();
}

// ---- the compensation form's grid, shared by the three body bands ----

// The grid's elements by their name without suffix; the band adds its suffix. The CIP caption and
// field and a few captions are named or written per band (see grade()).
const Item kGrade[] = {
    {"lblLocalPagamento", 2, 37, 510, 11, 6, false, E,
     "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"},
    {"lblDataVencimento", 516, 37, 190, 11, 6, false, E, "Vencimento"},
    {"txtDataVencimento", 510, 46, 179, 16, 9, true, D, "01/01/2000"},
    {"txtLocalPagamento", 8, 47, 502, 15, 8, false, E, "LOCAL DE PAGAMENTO"},
    {"lblAgenciaCodigoCedente", 516, 61, 190, 11, 6, false, E, "Agência/Código Beneficiário"},
    {"txtNomeCedente", 48, 63, 457, 15, 8, false, E, "NOME DO BENEFICIÁRIO"},
    {"lblNomeCedente", 2, 65, 43, 11, 6, false, E, "Beneficiário"},
    {"txtAgenciaCodigoCedente", 510, 72, 179, 15, 8, false, D, "0000/000000"},
    {"txtEnderecoCedente", 2, 76, 503, 8, 5, false, E, "ENDEREÇO DO BENEFICIÁRIO"},
    {"lblDataDocumento", 2, 85, 129, 11, 6, false, E, "Data do Documento"},
    {"lblNumeroDocumento", 132, 85, 95, 11, 6, false, E, "Número do Documento"},
    {"lblEspecieDocumento", 234, 85, 69, 11, 6, false, E, "Espécie Doc."},
    {"lblAceite", 314, 85, 61, 11, 6, false, E, "Aceite"},
    {"lblDataProcessamento", 386, 85, 117, 11, 6, false, E, "Data do Processamento"},
    {"lblNossoNumero", 516, 85, 190, 11, 6, false, E, "Nosso Número"},
    {"txtDataDocumento", 8, 96, 117, 15, 8, false, C, "01/01/2000"},
    {"txtNumeroDocumento", 128, 96, 103, 15, 8, false, C, "000000"},
    {"txtEspecieDocumento", 230, 96, 79, 15, 8, false, C, "DM"},
    {"txtAceite", 310, 96, 71, 15, 8, false, C, "N"},
    {"txtDataProcessamento", 381, 96, 128, 15, 8, false, C, "01/01/2000"},
    {"txtNossoNumero", 510, 96, 179, 15, 8, false, D, "00000000"},
    {"lblUsoBanco", 2, 109, 91, 11, 6, false, E, "Uso do Banco"},
    {"#CIProtulo", 99, 109, 22, 11, 6, false, E, "CIP"},
    {"lblCarteira", 132, 109, 45, 11, 6, false, E, "Carteira"},
    {"lblEspecieMoeda", 184, 109, 47, 11, 6, false, E, "Espécie"},
    {"lblQuantidadeMoeda", 234, 109, 143, 11, 6, false, E, "Quantidade"},
    {"lblValorMoeda", 386, 109, 117, 11, 6, false, E, "Valor"},
    {"lblValorDocumento", 516, 109, 190, 11, 6, false, E, "(=) Valor do Documento"},
    {"txtValorDocumento", 510, 119, 179, 16, 9, true, D, "0,00"},
    {"txtUsoBanco", 2, 120, 91, 15, 8, false, C, ""},
    {"#CIPcampo", 99, 120, 25, 15, 8, false, C, "000"},
    {"txtCarteira", 128, 120, 53, 15, 8, false, C, "00"},
    {"txtEspecieMoeda", 179, 120, 52, 15, 8, false, C, "R$"},
    {"txtQuantidadeMoeda", 230, 120, 153, 15, 8, false, C, ""},
    {"txtValorMoeda", 381, 120, 128, 15, 8, false, C, ""},
    {"lblValorDescontoAbatimento", 516, 133, 190, 11, 6, false, E, "(-) Desconto/Abatimento"},
    {"lblInstrucoes", 2, 134, 510, 11, 6, false, E,
     "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"},
    {"txtValorDescontoAbatimento", 510, 144, 179, 15, 8, false, D, ""},
    {"lblOutrasDeducoes", 516, 159, 190, 11, 6, false, E, "(-) Outras Deduções"},
    {"txtValorDescontoAbatimentoB", 510, 168, 179, 15, 8, false, D, ""},
    {"#MoraMulta", 516, 181, 190, 11, 6, false, E, "(+) Mora/Multa"},
    {"txtValorMoraMulta", 510, 191, 179, 15, 8, false, D, ""},
    {"lblOutrosAcrescimos", 516, 206, 190, 11, 6, false, E, "(+) Outros Acréscimos"},
    {"txtValorMoraMultaB", 510, 216, 179, 15, 8, false, D, ""},
    {"lblValorCobrado", 516, 229, 190, 11, 6, false, E, "(=) Valor Cobrado"},
    {"txtValorCobrado", 510, 240, 179, 15, 8, false, D, ""},
    {"lblSacadoCPFCGC", 516, 253, 190, 11, 6, false, E, "CPF/CNPJ do Pagador"},
    {"txtSacadoNome", 32, 256, 475, 15, 8, false, E, "NOME DO PAGADOR"},
    {"lblSacado", 1, 258, 510, 11, 6, false, E, "Pagador"},
    {"txtSacadoCPFCGC", 528, 264, 181, 25, 8, false, E, "CPF/CNPJ"},
    {"txtSacadoRuaNumeroComplemento", 32, 270, 475, 15, 8, false, E, "RUA, NÚMERO"},
    {"lblCodigoBaixa", 516, 282, 190, 11, 6, false, E, "Código de Baixa"},
    {"txtSacadoCEPBairroCidadeEstado", 32, 284, 475, 16, 8, false, E, "CEP BAIRRO CIDADE ESTADO"},
    {"txtCodigoBaixa", 528, 294, 181, 16, 8, false, E, ""},
    {"#Avalista", 2, 298, 510, 11, 6, false, E, "Sacador / Avalista "},
    {"#AvalistaNome", 70, 298, 306, 11, 6, true, E, ""},
    {"#AvalistaCPFCGC", 381, 298, 121, 11, 6, true, E, ""},
    {"lblAutenticacaoMecanica", 516, 311, 190, 11, 6, false, E, "Autenticação mecânica"},
};

// The three bands that share the grid; the value decides the suffix, the vertical shift and the
// names that differ between bands.
enum class Corpo { Recibo, Ficha, Compensacao };

// The suffix keeps the same field distinct in each band: txtCarteira in the receipt, txtCarteira2
// in the registration form, txtCarteira3 in the compensation form.
const char* sufixo(Corpo c)
{
    return c == Corpo::Recibo ? "" : c == Corpo::Ficha ? "2" : "3";
}

// The grid of a body band: the payer's receipt 2 pixels higher than the compensation form, the
// registration form 4 pixels higher; the top strip (bank name, code box) stays.
void grade(Band& b, Corpo c)
{
    const int dy = c == Corpo::Recibo ? -2 : c == Corpo::Ficha ? -4 : 0;
    const QString suf = QString::fromLatin1(sufixo(c));
    b.add(rotulo({"txtNomeBanco", -1, 6, 136, 30, 10, true, C, "NOME DO BANCO"}).named(u"txtNomeBanco"_s + suf));
    b.add(rotulo({"txtCodigoBanco", 136, 6, 84, 30, 18, true, C, "000-0", true}).named(u"txtCodigoBanco"_s + suf));
    for (const Item& item : kGrade) {
        // The row is copied because kGrade is shared by the three bands; shifting it in place
        // would add up from band to band.
        Item i = item;
        i.y += dy;
        // Names with '#' do not follow the rule of name plus suffix. The spellings chosen here,
        // such as txtCIP, txtCip2 and txtCIP3, are the ones TBoleto104 and TBoletoSemRegistro look
        // up, so they have to change together. #MoraMulta must be tested before the general '#'
        // branch, which drops its rows from the registration form.
        QString nome = QString::fromUtf8(i.nome);
        if (nome == u"#CIProtulo")
            nome = c == Corpo::Recibo ? u"QRLabel1"_s : c == Corpo::Ficha ? u"QRLabel2"_s : u"QRLabel3"_s;
        else if (nome == u"#CIPcampo")
            nome = c == Corpo::Recibo ? u"txtCIP"_s : c == Corpo::Ficha ? u"txtCip2"_s : u"txtCIP3"_s;
        else if (nome == u"#MoraMulta")
            nome = (c == Corpo::Recibo ? u"lblValorMoraMulta"_s : u"lblMoraMulta"_s) + suf;
        else if (nome.startsWith(u'#')) {
            if (c == Corpo::Ficha)
                continue; // the registration form has no guarantor row
            nome = (nome == u"#Avalista" ? u"lblSacadoAvalista"_s
                    : nome == u"#AvalistaNome" ? u"txtSacadoAvalistaNome"_s
                                                 : u"txtSacadoAvalistaCPFCGC"_s) + suf;
        } else
            nome += suf;
        Element e = rotulo(i).named(nome);
        if (nome.startsWith(u"lblAgenciaCodigoCedente") && c == Corpo::Recibo)
            e.text = u"Agência/Código Beneficiario"_s;
        if (nome == u"lblAutenticacaoMecanica3")
            e.text = u"Autenticação mecânica - Ficha de Compensação"_s;
        b.add(std::move(e));
    }
    b.add(memo("txtInstrucoes", 8, 145 + dy, 502, 105, 7).named(u"txtInstrucoes"_s + suf));
    // the frame
    for (int y : {36, 59, 84, 108, 132, 252, 309})
        b.add(horizontal(y + dy, 0, 716));
    // These rules cross the right-hand column of amounts alone, starting at its left edge, x =
    // 512.
    for (int y : {156, 180, 204, 228})
        b.add(horizontal(y + dy, 512, 717));
    b.add(vertical(0, 37 + dy, 310 + dy));
    b.add(vertical(716, 37 + dy, 310 + dy));
    b.add(vertical(512, 37 + dy, 253 + dy));
    // TBoleto104 moves the verticals at 125 and 180 and drops the one at 96, and
    // TBoletoSemRegistro drops 96 too. They find them by x, so a new position here must be
    // repeated there.
    for (int x : {125, 229, 381})
        b.add(vertical(x, 85 + dy, 133 + dy));
    // This line ends one row earlier than its neighbours, at 109, because the quantity field in
    // the row below spans from 230 to 383.
    b.add(vertical(309, 85 + dy, 109 + dy));
    for (int x : {96, 180})
        b.add(vertical(x, 109 + dy, 133 + dy));
}

// Adds one band's logos, stacked on the same rectangle. banda is the index into nomes: 0 delivery
// stub, 1 receipt, 2 registration form, 3 compensation form. An empty name means that the bank has
// no logo in that band, as with 707 and 224 in the stub.
void logosGenericos(Band& b, int banda)
{
    for (const LogosDoBanco& l : LogosGenericos())
        if (*l.nomes[banda])
            b.add(banda == 0 ? logo(QString::fromLatin1(l.nomes[banda]), 3, 3, 136, 32)
                             : logo(QString::fromLatin1(l.nomes[banda]), 1, 2, 132, 32));
}

// The delivery stub, with its own grid instead of grade(): frame lines, fixed captions, then the
// fields, whose names end in Entrega. The order of the add() calls is the drawing order, which the
// logo steps at the end depend on.
Band comprovanteEntrega()
{
    Band b(PixelsEmMm(187));
    b.name = u"QRBandComprovanteEntrega"_s;
    for (int y : {0, 37, 109, 134, 160})
        b.add(horizontal(y, 0, 716));
    for (int y : {61, 84})
        b.add(horizontal(y, 0, 441));
    b.add(vertical(0, 0, 160));
    b.add(vertical(716, 0, 160));
    b.add(vertical(300, 37, 110));
    b.add(vertical(440, 38, 135));
    for (int x : {85, 203})
        b.add(vertical(x, 85, 110));
    for (int x : {143, 232, 529})
        b.add(vertical(x, 110, 135));
    b.add(vertical(617, 134, 160));
    // A printed caption that nobody fills; it stays without a name, so no lookup finds it.
    struct Fixo {
        const char* texto;
        int x, y;
    };
    const Fixo fixos[] = {
        {"Beneficiário", 3, 39}, {"Agência/Código Beneficiário", 304, 39}, {"Pagador", 3, 63},
        {"Nosso Número", 304, 63}, {"(  ) Mudou-se", 445, 63}, {"(  ) Ausente", 521, 64},
        {"(  ) Não existe n. indicado", 616, 65}, {"(  ) Recusado", 445, 78}, {"(  ) Não Procurado", 521, 79},
        {"(  ) Falecido", 616, 79}, {"(  ) Desconhecido", 445, 93}, {"(  ) Endereço insuficiente", 521, 93},
        {"(  ) Outros(anotar no verso)", 616, 93}, {"Vencimento", 3, 87}, {"N. do Documento", 87, 87},
        {"Espécie Moeda", 206, 87}, {"Valor do Documento", 304, 87}, {"Recebi(emos) o bloqueto", 3, 112},
        {"Data", 145, 112}, {"Assinatura", 234, 112}, {"Data", 442, 112}, {"Entregador", 532, 112},
        {"Data Processamento", 619, 136},
    };
    b.add(rotulo({"lblComprovanteEntrega", 226, 15, 481, 19, 11, false, D, "Comprovante de Entrega"}));
    b.add(rotulo({"lblMotivosNaoEntrega", 443, 39, 270, 11, 6, false, C,
                  "Motivos de não entrega(para uso da empresa entregadora)"}));
    for (const Fixo& f : fixos) {
        // The width follows from the column, so that a caption ends before the next one starts: in
        // the reasons box, x 445 + 74 = 519 stops short of 521, 521 + 92 = 613 short of 616, and
        // 616 + 98 = 714 short of the frame at 716.
        const int largura = f.x >= 616 ? 98 : f.x >= 521 ? 92 : f.x >= 440 ? 74 : 110;
        b.add(rotulo({"", f.x, f.y, largura, 11, 6, false, E, f.texto}).named({}));
    }
    b.add(rotulo({"txtCodigoBancoEntrega", 141, 7, 84, 30, 16, true, C, "000-0", true}));
    b.add(rotulo({"txtNomeCedenteEntrega", 3, 49, 294, 13, 7, false, E, "NOME DO BENEFICIÁRIO"}));
    b.add(rotulo({"txtAgenciaCodigoCedenteEntrega", 304, 49, 135, 14, 7, false, E, "0000/000000"}));
    b.add(rotulo({"txtSacadoNomeEntrega", 3, 71, 291, 15, 7, false, E, "NOME DO PAGADOR"}));
    b.add(rotulo({"txtNossoNumeroEntrega", 304, 73, 137, 14, 7, false, E, "00000000"}));
    b.add(rotulo({"txtDataVencimentoEntrega", 3, 98, 80, 13, 7, false, E, "01/01/2000"}));
    b.add(rotulo({"txtNumeroDocumentoEntrega", 87, 98, 113, 13, 7, false, E, "000000"}));
    b.add(rotulo({"txtEspecieMoedaEntrega", 206, 98, 63, 14, 7, false, C, "R$"}));
    b.add(rotulo({"txtValorDocumentoEntrega", 304, 98, 134, 14, 7, false, E, "0,00"}));
    b.add(rotulo({"lblLocalPagamentoEntrega", 3, 137, 613, 11, 6, false, E, "Local de Pagamento"}));
    b.add(rotulo({"txtLocalPagamentoEntrega", 3, 148, 613, 13, 7, false, E, "LOCAL DE PAGAMENTO"}));
    b.add(rotulo({"txtDataProcessamentoEntrega", 619, 148, 90, 15, 7, false, E, "01/01/2000"}));
    // In drawing order: the 399 logo, the name label over it, then the other logos over the label.
    logosGenericos(b, 0);
    // The first image is the 399 logo because kLogos lists that bank first; reordering kLogos
    // would change which logo lies under the name label.
    auto logos = std::find_if(b.elements.begin(), b.elements.end(),
                              [](const Element& e) { return e.kind == Element::Kind::Image; });
    // Kept as an offset, since the insertion point is one place after the logo that was found.
    const auto posicao = logos - b.elements.begin();
    b.elements.insert(b.elements.begin() + posicao + 1,
                      rotulo({"txtNomeBancoEntrega", 3, 15, 137, 16, 9, true, C, "NOME DO BANCO"}));
    b.add(corte(173, 1));
    return b;
}

// The payer's receipt: the shared grid, headings in the top strip, and three cheque lines at 310
// to 328, below the grid's bottom line, which the shift puts at 307. The cut line closes the band.
Band reciboPagador()
{
    Band b(PixelsEmMm(367));
    b.name = u"QRSubDetail1"_s;
    grade(b, Corpo::Recibo);
    b.add(rotulo({"lblReciboSacado", 225, 12, 481, 19, 11, false, D, "Recibo do Pagador"}));
    // This heading and the digit line below start empty, in the same strip as "Recibo do Pagador".
    // TBoleto104 and TBoletoSemRegistro remove both by name.
    b.add(rotulo({"lblReciboPagador", 224, 0, 481, 19, 10, false, D, ""}));
    b.add(rotulo({"txtLinhaDigitavel", 224, 17, 481, 18, 11, false, D, ""}));
    b.add(rotulo({"lblCheque1", 8, 310, 500, 9, 6, false, E,
                  "Recebimento através do cheque núm.                             do banco"}));
    b.add(rotulo({"lblCheque2", 8, 319, 500, 9, 6, false, E, "Esta quitação só terá validade após o pagamento do cheque pelo"}));
    b.add(rotulo({"lblCheque3", 8, 328, 500, 9, 6, false, E, "banco pagador."}));
    logosGenericos(b, 1);
    b.add(corte(343, 1));
    return b;
}

Band fichaRegistro()
{
    Band b(PixelsEmMm(339));
    b.name = u"QRFichaRegistro"_s;
    grade(b, Corpo::Ficha);
    b.add(rotulo({"lblFichaCaixa", 224, 13, 481, 19, 12, false, D, "Ficha de Registro"}));
    logosGenericos(b, 2);
    b.add(corte(333, -1));
    // Switched off by default, like the delivery stub in the TBoleto constructor; whoever wants
    // the form printed has to enable it.
    b.enabled = false;
    return b;
}

// The part with the barcode. It is the report's summary and so comes last, and it has no cut line
// of its own.
Band fichaCompensacao()
{
    Band b(PixelsEmMm(378));
    b.name = u"bandDetalhe"_s;
    grade(b, Corpo::Compensacao);
    b.add(rotulo({"txtLinhaDigitavel3", 225, 16, 481, 19, 12, false, C, ""}));
    // The bars stand at the box's left edge at FEBRABAN's sizes, whatever the box's width.
    b.add(Element::bars({}, px(0, 316, 415, 49), report::interleaved2of5Maker(kBarraEstreitaMm, kAlturaBarrasMm))
              .named(u"imgCodigoBarras3"_s));
    logosGenericos(b, 3);
    return b;
}

// ---- changes of the variants ----

void remover(Band& b, const QString& nome)
{
    std::erase_if(b.elements, [&](const Element& e) { return e.name == nome; });
}

// Finds an element that must exist, so a renamed table row fails at construction with its name in
// the message. The result refers into b.elements; adding or removing elements can invalidate it,
// so finish with it before the next add() or remover().
Element& em(Band& b, const QString& nome)
{
    for (Element& e : b.elements)
        if (e.name == nome)
            return e;
    // Falhar() must not return, as there is no element to give back here.
    Falhar("O leiaute do boleto não tem o elemento %s", {nome.toStdString()});
}

// Moves or resizes in layout pixels. Moving keeps the size and resizing keeps the top left corner,
// so x and w can be given independently. mover(b, nome, manter, 73) changes the top edge and
// nothing else.
void mover(Band& b, const QString& nome, double x, double y, double w = -1, double h = -1)
{
    Element& e = em(b, nome);
    QRectF r = e.rectMm;
    // The limit is -100 rather than 0 because slightly negative positions are real ones: the bank
    // name stands at x = -1. Sizes have no such case, so there -1 already means unchanged.
    if (x >= -100)
        r.moveLeft(PixelsEmMm(x));
    if (y >= -100)
        r.moveTop(PixelsEmMm(y));
    if (w >= 0)
        r.setWidth(PixelsEmMm(w));
    if (h >= 0)
        r.setHeight(PixelsEmMm(h));
    e.rectMm = r;
}

// Passed as x or y to keep that coordinate; it only has to lie below the -100 limit in mover().
constexpr double manter = -1000;

// Drops each image in the band, whatever its name, so a variant must call it before adding its own
// logo.
void removerLogosGenericos(Band& b)
{
    std::erase_if(b.elements, [](const Element& e) { return e.kind == Element::Kind::Image; });
}

// Frame lines that stand at x (vertical) between the given rows.
void moverVerticais(Band& b, double de, double para)
{
    // Lines at de move whatever rows they cross. Positions are compared with a tolerance because
    // they are converted floating-point millimetres. The dotted cut line has a width and is not
    // affected.
    for (Element& e : b.elements)
        if (e.kind == Element::Kind::Line && e.rectMm.width() == 0 && std::abs(e.rectMm.left() - PixelsEmMm(de)) < 1e-6)
            e.rectMm.moveLeft(PixelsEmMm(para));
}

// Uses the same recognition as moverVerticais(): a line of zero width whose left edge lies at x.
void removerVerticais(Band& b, double x)
{
    std::erase_if(b.elements, [&](const Element& e) {
        return e.kind == Element::Kind::Line && e.rectMm.width() == 0 && std::abs(e.rectMm.left() - PixelsEmMm(x)) < 1e-6;
    });
}

// Clears the solid frame so that it can be drawn anew, and keeps the dotted cut line.
void removerLinhas(Band& b)
{
    std::erase_if(b.elements, [](const Element& e) { return e.kind == Element::Kind::Line && e.style.lineStyle == Qt::SolidLine; });
}

// Four element names per bank, in the band order that logosGenericos() indexes. The spellings are
// irregular (imgNomeBanco03, imgNomebancoFibra2) and become the element names literally, so code
// that looks for a logo must match them exactly. Bank 399 has to stay first, because
// comprovanteEntrega() places the name label right after the first image.
constexpr LogosDoBanco kLogos[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
    {"707", {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"224", {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
};

} // namespace

// A view of the static table, valid for the life of the program.
std::span<const LogosDoBanco> LogosGenericos()
{
    return kLogos;
}

QString FamiliaFonteBoleto()
{
    // Fonts exist only inside a GUI application; without one nothing is decided yet.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    // Decided once, at the first call inside a GUI application, so the warning is printed at most
    // once. The early return above comes before this initialisation; otherwise a call made too
    // early would fix the empty answer for good.
    static const QString familia = [] {
        const QString liberation = u"Liberation Sans"_s;
        if (QFontDatabase::hasFamily(liberation))
            return liberation;
        std::fprintf(stderr, "kelvo: a fonte Liberation Sans (no lugar de Arial) não está instalada; os boletos usam a "
                             "fonte padrão.\n");
        return QString();
    }();
    return familia;
}

TBoleto::TBoleto() : TBoleto(TipoLeiaute::Generico) {}

// Sets up the page and the bands in print order: delivery stub as title, receipt and registration
// form as sub-details, compensation form as summary. Variant constructors run after this one and
// rely on the bands and their element names being in place.
TBoleto::TBoleto(TipoLeiaute tipo) : tipo_(tipo)
{
    Relatorio.page = report::PageSetup::a4();
    Relatorio.page.margins = QMarginsF(10, 5, 10, 0);
    Relatorio.titleBand = comprovanteEntrega();
    Relatorio.titleBand->enabled = false;
    Relatorio.subDetails.push_back(reciboPagador());
    Relatorio.subDetails.push_back(fichaRegistro());
    Relatorio.summary = fichaCompensacao();
}

// For elements that may be absent: the result can be null, since some variants remove or rename
// generic elements. Elemento() is the strict counterpart.
report::Element* TBoleto::Procurar(const QString& nome)
{
    return Relatorio.element(nome);
}

// For elements the caller cannot do without; a missing one raises an error that carries the name.
report::Element& TBoleto::Elemento(const QString& nome)
{
    if (report::Element* e = Procurar(nome))
        return *e;
    Falhar("O leiaute do boleto não tem o elemento %s", {nome.toStdString()});
}

// Returns the band that holds the element, or null. forEachBand() cannot be stopped midway, so the
// !achada test keeps the first match when a later band has the same name. The pointer refers into
// Relatorio.
report::Band* TBoleto::BandaDe(const QString& nome)
{
    report::Band* achada = nullptr;
    Relatorio.forEachBand([&](report::Band& b) {
        for (const auto& e : b.elements)
            if (!achada && e.name == nome)
                achada = &b;
    });
    return achada;
}

// Later elements are drawn over earlier ones, so the front is the end of the list. An unknown name
// changes nothing.
void TBoleto::TrazerParaFrente(const QString& nome)
{
    if (report::Band* b = BandaDe(nome)) {
        auto it = std::find_if(b->elements.begin(), b->elements.end(), [&](const auto& e) { return e.name == nome; });
        // Moves one element to the end and keeps the order of the others: a b c d with b chosen
        // becomes a c d b. it cannot be end(), because BandaDe() has just found the name in this
        // band.
        std::rotate(it, it + 1, b->elements.end());
    }
}

void TBoleto::EnviarParaTras(const QString& nome)
{
    if (report::Band* b = BandaDe(nome)) {
        auto it = std::find_if(b->elements.begin(), b->elements.end(), [&](const auto& e) { return e.name == nome; });
        // The mirror case: a b c d with c chosen becomes c a b d.
        std::rotate(b->elements.begin(), it, it + 1);
    }
}

// Sets the barcode's maker again right before printing, so the bars keep their fixed narrow width
// and height even if the element was given another maker in between. PrintBand stays as the caller
// set it.
void TBoleto::bandDetalheBeforePrint(report::Band& Sender, bool& PrintBand)
{
    (void)PrintBand;
    for (auto& e : Sender.elements)
        if (e.name == u"imgCodigoBarras3")
            e.barMaker = report::interleaved2of5Maker(kBarraEstreitaMm, kAlturaBarrasMm);
}

// The generic layout with bank 021's logo in the four bands and, in the three body bands, a key
// line under the instructions.
TBoleto021::TBoleto021() : TBoleto(TipoLeiaute::Banco021)
{
    struct Marca {
        report::Band* banda;
        const char* logo;
        int x, y, w, h;
        // Null in the delivery stub, which has neither key line nor instructions; the loop then
        // stops after the logo.
        const char* chave;
        int yChave;
        const char* memo;
        int alturaMemo;
    };
    const Marca marcas[] = {
        {&QRBandComprovanteEntrega(), "imgNomeBancoEntregaBanestes", 2, 3, 136, 32, nullptr, 0, nullptr, 0},
        {&QRSubDetail1(), "imgNomeBancoBanestes1", 2, 2, 131, 32, "txtChaveASBACE1", 240, "txtInstrucoes", 96},
        {&QRFichaRegistro(), "imgNomeBancoBanestes2", 1, 0, 132, 28, "txtChaveASBACE2", 236, "txtInstrucoes2", 96},
        {&bandDetalhe(), "imgNomeBancoBanestes3", 4, 5, 128, 26, "txtChaveASBACE3", 239, "txtInstrucoes3", 95},
    };
    for (const Marca& m : marcas) {
        // The generic logos go first, because the call removes images of whatever name and would
        // take the new one along.
        removerLogosGenericos(*m.banda);
        m.banda->add(logo(QString::fromLatin1(m.logo), m.x, m.y, m.w, m.h));
        if (!m.chave)
            continue;
        m.banda->add(rotulo({m.chave, 5, m.yChave, 504, 12, 6, true, E, ""}));
        // The instructions shrink to make room for the key line. In the receipt they start at 143,
        // so a height of 96 ends them at 239, just above the key at 240; the generic 105 would
        // reach 248.
        mover(*m.banda, QString::fromLatin1(m.memo), manter, manter, -1, m.alturaMemo);
    }
}

// Reworks the generic layout for bank 104: its own logos, no CIP column, narrower left-hand
// columns and other captions in the three body bands, and then a taller receipt with a customer
// service block.
TBoleto104::TBoleto104() : TBoleto(TipoLeiaute::Banco104)
{
    struct Marca {
        report::Band* banda;
        const char* logo;
        int x, y, w, h;
    };
    const Marca marcas[] = {
        {&QRBandComprovanteEntrega(), "imgNomeBancoEntrega", 3, 3, 136, 32},
        {&QRSubDetail1(), "imgNomeBanco", 1, 2, 134, 32},
        {&QRFichaRegistro(), "imgNomeBanco2", 1, -1, 132, 32},
        {&bandDetalhe(), "imgNomeBanco3", 1, 2, 132, 32},
    };
    for (const Marca& m : marcas) {
        // The new logos reuse generic names such as imgNomeBanco, so the old ones have to be gone
        // before they are added; otherwise a lookup by name would find the wrong image.
        removerLogosGenericos(*m.banda);
        m.banda->add(logo(QString::fromLatin1(m.logo), m.x, m.y, m.w, m.h));
    }
    mover(QRSubDetail1(), u"txtNomeBanco"_s, 0, 10, 136, 19);
    mover(bandDetalhe(), u"txtNomeBanco3"_s, 0, 10, 136, 19);
    mover(QRBandComprovanteEntrega(), u"txtSacadoNomeEntrega"_s, manter, 73);

    // Holds what differs between the body bands: the suffix, the names that do not follow the
    // suffix rule, and two sizes.
    struct Corpo104 {
        report::Band* banda;
        QString suf, cip, cipCampo, moraMulta;
        int larguraData, xCarteira;
    };
    const Corpo104 corpos[] = {
        {&QRSubDetail1(), u""_s, u"QRLabel1"_s, u"txtCIP"_s, u"lblValorMoraMulta"_s, 99, 114},
        {&QRFichaRegistro(), u"2"_s, u"QRLabel2"_s, u"txtCip2"_s, u"lblMoraMulta2"_s, 107, 114},
        {&bandDetalhe(), u"3"_s, u"QRLabel3"_s, u"txtCIP3"_s, u"lblMoraMulta3"_s, 106, 116},
    };
    for (const Corpo104& c : corpos) {
        report::Band& b = *c.banda;
        remover(b, c.cip);
        remover(b, c.cipCampo);
        // The verticals move to 110 and 168, and the one at 96, which bounded the CIP cell, goes.
        // The fields below are refitted to these lines: the document number, 113 + 116, ends at
        // the vertical at 229, and carteira, 113 + 55, ends at 168.
        moverVerticais(b, 125, 110);
        moverVerticais(b, 180, 168);
        removerVerticais(b, 96);
        mover(b, u"lblDataDocumento"_s + c.suf, manter, manter, c.larguraData);
        mover(b, u"txtDataDocumento"_s + c.suf, manter, manter, 100);
        mover(b, u"lblNumeroDocumento"_s + c.suf, 113, manter);
        mover(b, u"txtNumeroDocumento"_s + c.suf, 113, manter, 116);
        mover(b, u"lblCarteira"_s + c.suf, c.xCarteira, manter);
        mover(b, u"txtCarteira"_s + c.suf, 113, manter, 55);
        mover(b, u"lblEspecieMoeda"_s + c.suf, 172, manter, 55);
        mover(b, u"txtEspecieMoeda"_s + c.suf, 172, manter, 55);
        em(b, u"lblEspecieMoeda"_s + c.suf).text = u"Espécie Moeda"_s;
        em(b, u"lblLocalPagamento"_s + c.suf).text = u"Local de Pagamento"_s;
        em(b, u"lblValorDescontoAbatimento"_s + c.suf).text = u"(-) Desconto"_s;
        em(b, u"lblOutrasDeducoes"_s + c.suf).text = u"(-) Outras Deduções/Abatimentos"_s;
        em(b, c.moraMulta).text = u"(+) Mora/Multa/Juros"_s;
        em(b, u"lblQuantidadeMoeda"_s + c.suf).text = u"Quantidade Moeda "_s;
        em(b, u"lblValorMoeda"_s + c.suf).text = u"xValor"_s;
        // Narrower and in 6 point instead of 7. The local name hides the memo() function inside
        // this loop.
        Element& memo = em(b, u"txtInstrucoes"_s + c.suf);
        memo.rectMm.setWidth(PixelsEmMm(500));
        memo.style.font.setPointSizeF(6);
    }
    mover(bandDetalhe(), u"imgCodigoBarras3"_s, 21, 316, 413, 50);
    mover(bandDetalhe(), u"txtLinhaDigitavel3"_s, 224, 17);

    report::Band& recibo = QRSubDetail1();
    // Raised from 367 to take the service block, which covers 343 to 379, and the cut line, which
    // goes to 380.
    recibo.heightMm = PixelsEmMm(390);
    remover(recibo, u"lblReciboPagador"_s);
    remover(recibo, u"txtLinhaDigitavel"_s);
    // The heading moves to the top right corner, in smaller type, which frees the strip below it
    // for the digit line added next.
    Element& cab = em(recibo, u"lblReciboSacado"_s);
    cab.rectMm = px(581, 1, 125, 19);
    cab.style.font.setPointSizeF(9);
    recibo.add(rotulo({"txtLinhaDigitavel4", 224, 16, 481, 19, 12, false, C, ""}));
    Element sac = Element::memo({}, px(43, 343, 633, 36),
                                u"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                                u"Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                                u"Ouvidoria: 0800 725 7474    www.caixa.gov.br"_s);
    sac.named(u"QRMemo1"_s).withFont(fonte(7, false)).aligned(Qt::AlignHCenter | Qt::AlignTop);
    recibo.add(std::move(sac));
    // The cut line has no name, so it is found by its dotted style.
    for (Element& e : recibo.elements)
        if (e.kind == Element::Kind::Line && e.style.lineStyle == Qt::DotLine)
            e.rectMm.moveTop(PixelsEmMm(380));
    mover(QRFichaRegistro(), u"lblFichaCaixa"_s, 222, 11, 483, 19);
}

// The layout for unregistered collection. It applies one set of changes to the three body bands,
// then rebuilds the receipt, whose lower rows move down to make room for the beneficiary's
// address.
TBoletoSemRegistro::TBoletoSemRegistro() : TBoleto(TipoLeiaute::SemRegistro)
{
    // only the logos of banks 399 and 356
    Relatorio.forEachBand([](report::Band& b) {
        // The names are compared whole, because a prefix test on imgNomeBanco would also keep
        // other banks' logos, such as imgNomeBancoItau.
        std::erase_if(b.elements, [](const Element& e) {
            return e.kind == Element::Kind::Image && !e.name.startsWith(u"imgNomeBancoReal")
                   && e.name != u"imgNomeBancoEntrega" && e.name != u"imgNomeBanco" && e.name != u"imgNomeBanco2"
                   && e.name != u"imgNomeBanco03";
        });
    });
    mover(QRBandComprovanteEntrega(), u"txtNomeBancoEntrega"_s, 2, 5, 137, 29);

    // Per body band: names to remove, captions to rename with their new names, the position of the
    // beneficiary's name, and the same dy that grade() used for that band.
    struct CorpoSR {
        report::Band* banda;
        QString suf, cip, cipCampo, deducoes, acrescimos, deducoesNovo, acrescimosNovo;
        int xNome, yNome, dy;
    };
    const CorpoSR corpos[] = {
        {&QRSubDetail1(), u""_s, u"QRLabel1"_s, u"txtCIP"_s, u"lblOutrasDeducoes"_s, u"lblOutrosAcrescimos"_s,
         u"QRLabel1"_s, u"QRLabel2"_s, 8, 71, -2},
        {&QRFichaRegistro(), u"2"_s, u"QRLabel2"_s, u"txtCip2"_s, u"lblOutrasDeducoes2"_s, u"lblOutrosAcrescimos2"_s,
         u"QRLabel11"_s, u"QRLabel13"_s, 8, 68, -4},
        {&bandDetalhe(), u"3"_s, u"QRLabel3"_s, u"txtCIP3"_s, u"lblOutrasDeducoes3"_s, u"lblOutrosAcrescimos3"_s,
         u"QRLabel3"_s, u"QRLabel4"_s, 6, 72, 0},
    };
    for (const CorpoSR& c : corpos) {
        report::Band& b = *c.banda;
        // The CIP caption must go before the renaming below. In the receipt, QRLabel1 is first the
        // CIP caption and then the new name of the deductions caption; removed afterwards, both
        // would vanish. QRLabel3 in the compensation form is the same case.
        remover(b, c.cip);
        remover(b, c.cipCampo);
        remover(b, u"txtEnderecoCedente"_s + c.suf);
        removerVerticais(b, 96);
        em(b, c.deducoes).name = c.deducoesNovo;
        em(b, c.acrescimos).name = c.acrescimosNovo;
        Element& cap = em(b, u"lblNomeCedente"_s + c.suf);
        cap.text = u"Cedente"_s;
        // Rectangles set directly need c.dy added by hand, whereas mover() with manter keeps the
        // shift an element already has.
        cap.rectMm = px(2, 61 + c.dy, 510, 11);
        mover(b, u"txtNomeCedente"_s + c.suf, c.xNome, c.yNome, 502);
        em(b, u"lblAgenciaCodigoCedente"_s + c.suf).text = u"Agência/Código Cedente"_s;
        em(b, u"lblSacado"_s + c.suf).text = u"Sacado"_s;
        em(b, u"lblSacadoCPFCGC"_s + c.suf).text = u"CPF/CNPJ do Sacado"_s;
        em(b, u"lblDataDocumento"_s + c.suf).text = u"Data de Emissão"_s;
        em(b, u"lblInstrucoes"_s + c.suf).text =
            u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)"_s;
        // With the CIP cell gone, the bank-use field takes over its width: 8 + 117 = 125, up to
        // the next vertical.
        mover(b, u"lblUsoBanco"_s + c.suf, manter, manter, 129);
        mover(b, u"txtUsoBanco"_s + c.suf, 8, manter, 117);
        // The due date cell is split at x = 603: the instalment goes to the left of the new line,
        // and the due date moves to the right, where 615 + 98 = 713 ends inside the frame at 716.
        b.add(rotulo({"", 516, 37 + c.dy, 53, 11, 6, false, E, "Parcela"}).named(u"lblParcela"_s + c.suf));
        b.add(rotulo({"", 519, 46 + c.dy, 78, 16, 9, true, C, ""}).named(u"txtParcela"_s + c.suf));
        b.add(vertical(603, 37 + c.dy, 60 + c.dy));
        mover(b, u"lblDataVencimento"_s + c.suf, 608, manter, 98);
        // Looked up after the add() calls above, since they can invalidate references into the
        // band.
        Element& venc = em(b, u"txtDataVencimento"_s + c.suf);
        venc.rectMm = px(615, 46 + c.dy, 98, 16);
        venc.style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    }
    em(bandDetalhe(), u"imgCodigoBarras3"_s).rectMm.setWidth(PixelsEmMm(389));

    // The payer's receipt: a CNR heading, the beneficiary's address, and every row from the
    // document date down 30 pixels lower.
    report::Band& r = QRSubDetail1();
    r.heightMm = PixelsEmMm(388);
    remover(r, u"lblReciboPagador"_s);
    remover(r, u"txtLinhaDigitavel"_s);
    // Shifts texts whose top lies from 82 up to 340. The document date caption stands at 85 - 2 =
    // 83 and goes to 113, where the new frame has its line, while the beneficiary code at 70
    // stays. Lines are left out because the frame is redrawn below.
    for (Element& e : r.elements)
        if (e.kind != Element::Kind::Line && e.rectMm.top() >= PixelsEmMm(82) && e.rectMm.top() < PixelsEmMm(340))
            e.rectMm.translate(0, PixelsEmMm(30));
    em(r, u"lblCheque3"_s).text = u"banco sacado."_s;
    Element& cab = em(r, u"lblReciboSacado"_s);
    cab.rectMm = px(406, 14, 296, 19);
    cab.text = u"Recibo do Sacado"_s;
    cab.style.font.setPointSizeF(12);
    r.add(rotulo({"QRLabel5", 225, 14, 285, 19, 12, false, D, "CNR - COBRANÇA NÃO REGISTRADA"}));
    // The address rows are added after the shift; at 86 and 100 they lie inside the shifted range
    // and would otherwise move down with it.
    r.add(rotulo({"txtCedenteRuaNumeroComplementoBairro", 8, 86, 475, 15, 8, false, E, ""}));
    r.add(rotulo({"txtCedenteCEPEstado", 8, 100, 475, 15, 8, false, E, ""}));
    r.add(rotulo({"lbUsoBanco", 516, 86, 190, 13, 6, false, E, "Para Uso do Banco"}));
    // This also takes away the vertical at 603 drawn in the loop above, which is why it is drawn
    // again below. The dotted cut line remains.
    removerLinhas(r);
    for (int y : {35, 59, 113, 138, 162, 282, 340})
        r.add(horizontal(y, 0, 716));
    for (int y : {186, 210, 234, 258})
        r.add(horizontal(y, 512, 717));
    r.add(vertical(0, 35, 341));
    r.add(vertical(716, 35, 341));
    r.add(vertical(511, 36, 282));
    r.add(vertical(603, 35, 60));
    for (int x : {125, 229, 381})
        r.add(vertical(x, 113, 163));
    r.add(vertical(309, 113, 139));
    r.add(vertical(180, 139, 163));
    // The cut line goes from 343 to 383, below the new frame, which ends at 341, and inside the
    // band's height of 388.
    for (Element& e : r.elements)
        if (e.kind == Element::Kind::Line && e.style.lineStyle == Qt::DotLine)
            e.rectMm.moveTop(PixelsEmMm(383));
}

// Returns a layout that belongs to the caller, who may change it freely: in both branches it is a
// new object, built or copied, and the shared models are const.
std::unique_ptr<TBoleto> CriarLeiaute(TipoLeiaute tipo)
{
    // The tables make a few hundred elements with their fonts; a run of slips builds each kind once.
    // Fonts are decided only inside a GUI application, so outside one nothing is kept. The models
    // live until the process ends: fonts must not be released after the application is gone.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        switch (tipo) {
        case TipoLeiaute::Banco021: return std::make_unique<TBoleto021>();
        case TipoLeiaute::Banco104: return std::make_unique<TBoleto104>();
        case TipoLeiaute::SemRegistro: return std::make_unique<TBoletoSemRegistro>();
        // The generic kind leaves the switch, so that the return after it also covers a value
        // outside the enumeration.
        case TipoLeiaute::Generico: break;
        }
        return std::make_unique<TBoleto>();
    }
    // The first call inside a GUI application builds the four models, whichever kind was asked
    // for; later calls pay for a copy alone.
    static const auto* generico = new TBoleto;
    static const auto* banco021 = new TBoleto021;
    static const auto* banco104 = new TBoleto104;
    static const auto* semRegistro = new TBoletoSemRegistro;
    switch (tipo) {
    // Each case copies through the model's own class; copying through TBoleto would cut the object
    // down to its base and lose the variant's type.
    case TipoLeiaute::Banco021: return std::make_unique<TBoleto021>(*banco021);
    case TipoLeiaute::Banco104: return std::make_unique<TBoleto104>(*banco104);
    case TipoLeiaute::SemRegistro: return std::make_unique<TBoletoSemRegistro>(*semRegistro);
    case TipoLeiaute::Generico: break;
    }
    return std::make_unique<TBoleto>(*generico);
}

} // namespace bankslip
