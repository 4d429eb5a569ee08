/*
 * Fills a slip layout with the data of one title: the bank code picks the layout kind, the texts
 * shared by the bands are worked out once, and then each enabled band is written through elements
 * looked up by name. One Preenchedor object carries a single filling, and its steps depend on
 * their order, since the bands read the texts, lines and bank name that the first steps leave in
 * its fields. Most writes skip a name the layout lacks, which lets one set of rules serve all four
 * layouts. The barcode is computed at most once per filling and shared by the bands that print it.
 */
#include "bankslip/boleto/Preenchimento.h"

#include "bankslip/boleto/Logos.h"

#include "bankslip/ClasseBanco.h"
#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"
#include "bankslip/Relogio.h"
#include "bankslip/TbsTitulo.h"
#include "base/Text.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace bankslip {
namespace {

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string s(const QString& t)
{
    return t.toStdString();
}

QString data(base::DateTime d)
{
    return q(d.toBrDate());
}

// A date whose msecs() is 0 counts as not given; the instruction lines then leave out their date
// part or use another date.
bool definida(base::DateTime d)
{
    return d.msecs() != 0;
}

QString valor(const base::Money& m)
{
    return q(m.format(2, ',', '.'));
}

// "R$ 1.234,56"; a negative amount "-R$ 10,00".
QString reais(const base::Money& m)
{
    const std::string v = m.format(2, ',', '.');
    if (!v.empty() && v.front() == '-')
        return u"-R$ "_s + q(std::string_view(v).substr(1));
    return u"R$ "_s + q(v);
}

const char* const kMascaraCPF = "!000\\.000\\.000\\-00;0; ";
const char* const kMascaraCNPJ = "!00\\.000\\.000\\/0000\\-00;0; ";

// The party's document with the prefix and mask of its kind.
QString documento(const TbsPessoa& p)
{
    switch (p.TipoInscricao) {
    case tiPessoaFisica: return u"CPF: "_s + q(FormatarMascara(kMascaraCPF, p.NumeroCPFCGC));
    case tiPessoaJuridica: return u"CNPJ: "_s + q(FormatarMascara(kMascaraCNPJ, p.NumeroCPFCGC));
    case tiOutro: break;
    }
    // tiOutro ends here, and so would a value outside the enum: the number is printed as stored,
    // without prefix or mask.
    return q(p.NumeroCPFCGC);
}

bool umDe(const std::string& codigo, std::initializer_list<const char*> codigos)
{
    return std::any_of(codigos.begin(), codigos.end(), [&](const char* c) { return codigo == c; });
}

// The check of the nosso número: empty, zero or not a whole number is refused.
void ConferirNossoNumero(const std::string& nosso)
{
    // The check works on a trimmed view, so the title's own text stays as it was. Outer spaces and
    // one leading sign are tolerated: " -0012 " is reduced to "0012" and passes, "+000" is refused
    // as zero, and "12-3" is refused because of the inner hyphen.
    std::string_view t = nosso;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-'))
        t.remove_prefix(1);
    const bool numero = base::text::isDigits(t);
    const bool zero = numero && std::all_of(t.begin(), t.end(), [](char c) { return c == '0'; });
    if (!numero || zero)
        Falhar("Nosso Número em branco ou Inválido (%s)!", {nosso});
}

// The order matters: the values index the logo names of LogosDoBanco, the name arrays in marca
// and, less one, the position table in enderecoCedente. A new band or another order needs all of
// them changed together.
enum class Banda { Entrega, Recibo, Ficha, Compensacao };

// The payer's receipt has the empty suffix. Callers that already hold a complete element name
// therefore pass Banda::Recibo to have it looked up unchanged, whatever band the element is in.
QString sufixo(Banda b)
{
    switch (b) {
    case Banda::Entrega: return u"Entrega"_s;
    case Banda::Recibo: return {};
    case Banda::Ficha: return u"2"_s;
    case Banda::Compensacao: return u"3"_s;
    }
    return {};
}

constexpr Banda kBandas[] = {Banda::Entrega, Banda::Recibo, Banda::Ficha, Banda::Compensacao};

// Keeps references to the title and the layout, so both must outlive it. It is meant for one call
// of preencher: the instruction lines are only ever appended, and a second call would print them
// twice.
class Preenchedor {
public:
    Preenchedor(TbsTitulo& t, TBoleto& l) : t_(t), l_(l), tipo_(l.tipo()) {}

    void preencher()
    {
        // The first two steps only compute; the layout is first written to by tituloRelatorio. The
        // check of the nosso número thus comes before any change to the layout.
        textos();
        instrucoes();
        tituloRelatorio();
        if (tipo_ == TipoLeiaute::Banco021) {
            // the key lines show the key of this title's barcode
            codigo_ = t_.CodigoBarra();
        }
        const bool entrega = t_.ImprimeComprovanteEntrega == aSim;
        const bool ficha = t_.ImprimeFichaRegistro == tSim;
        // A band that is switched off is not filled and keeps the texts the layout came with, so
        // enabled and the call of banda must follow the same condition.
        l_.QRBandComprovanteEntrega().enabled = entrega;
        if (entrega)
            banda(Banda::Entrega);
        banda(Banda::Recibo);
        l_.QRFichaRegistro().enabled = ficha;
        if (ficha)
            banda(Banda::Ficha);
        banda(Banda::Compensacao);
    }

private:
    // ---- step 1: the texts computed once ----
    void textos()
    {
        ConferirNossoNumero(t_.NossoNumero);
        const TbsContaBancaria& conta = t_.Cedente.ContaBancaria;
        codigo_banco_ = conta.Banco.Codigo();
        correspondente_ = conta.BancoCorrespondente;
        // The unregistered layout, and bank 399 in the generic one, print the assignor's code
        // alone. Elsewhere agency "1234" and code "56789" become "1234/56789".
        if (tipo_ == TipoLeiaute::SemRegistro || (tipo_ == TipoLeiaute::Generico && codigo_banco_ == "399"))
            tx_.AgenciaCodigoCedente = t_.Cedente.CodigoCedente;
        else
            tx_.AgenciaCodigoCedente = conta.CodigoAgencia + "/" + t_.Cedente.CodigoCedente;
        // With ImprimirDigitoBoleto at 1, the number "123" with check digit "4" prints as "123-4".
        // The unregistered layout shows the bare number whatever the setting.
        if (conta.ImprimirDigitoBoleto == 1 && tipo_ != TipoLeiaute::SemRegistro)
            tx_.NossoNumero = t_.NossoNumero + "-" + t_.DigitoNossoNumero();
        else
            tx_.NossoNumero = t_.NossoNumero;
        tx_.Carteira = t_.Carteira;
        tx_.EspecieDocumento.clear();
        tx_.UsoBanco.clear();
        cip_ = q(conta.CIP);
        // A bank's own formatter starts from the general texts above and may replace them; a bank
        // without one keeps them as they are. Only the generic layout takes over the whole result.
        if (const ClasseBanco* c = ClasseDoBanco(t_.CodigoBanco()); c && c->FormatarBoleto) {
            TextosBoleto dados = tx_;
            c->FormatarBoleto(t_, dados);
            if (tipo_ == TipoLeiaute::Generico)
                tx_ = dados;
            else {
                // the variants print the agency/code (and the unregistered layout the nosso
                // número) in their own way
                const TextosBoleto proprios = tx_;
                tx_ = dados;
                tx_.AgenciaCodigoCedente = proprios.AgenciaCodigoCedente;
                if (tipo_ == TipoLeiaute::SemRegistro)
                    tx_.NossoNumero = proprios.NossoNumero;
            }
        }
        nomeBanco_ = q(conta.Banco.Nome());
    }

    // ---- step 2: the instruction lines ----
    void instrucoes()
    {
        const bool generico = tipo_ == TipoLeiaute::Generico;
        auto proprias = [&] {
            for (const std::string& i : t_.Instrucoes)
                linhas_ << q(i);
        };
        // This condition and the one further down are exact opposites, so the title's own
        // instructions are added once: ahead of the standard lines for bank 329 in the generic
        // layout, after them otherwise.
        if (generico && codigo_banco_ == "329")
            proprias();
        if (t_.GeraObsevacaoPadraoVariaveis == 1) {
            if (definida(t_.DataProtesto))
                linhas_ << u"Protestar em "_s + data(t_.DataProtesto);
            // An abatement without a date of its own is valid until the due date, so this line
            // always names a day. The discount and interest lines simply end earlier when their
            // date is missing.
            if (t_.ValorAbatimento.units() != 0)
                linhas_ << u"Conceder abatimento de "_s + reais(t_.ValorAbatimento) + u" para pagamento até "_s
                               + data(definida(t_.DataAbatimento) ? t_.DataAbatimento : t_.DataVencimento);
            if (t_.ValorDesconto.units() != 0) {
                QString l = u"Conceder desconto de "_s + reais(t_.ValorDesconto);
                if (definida(t_.DataDesconto))
                    l += u" para pagamento até "_s + data(t_.DataDesconto);
                linhas_ << l;
            }
            if (t_.ValorMoraJuros.units() != 0) {
                QString l = u"Cobrar juros de "_s + reais(t_.ValorMoraJuros) + u" por dia de atraso"_s;
                if (definida(t_.DataMoraJuros))
                    l += u" para pagamento a partir de "_s + data(t_.DataMoraJuros);
                linhas_ << l;
            }
        }
        if (!generico || codigo_banco_ != "329")
            proprias();
        // The assignor's lines below belong to correspondent bank 320 alone, and layout 021 does
        // without them even then. The unregistered layout skips the warning about the fiduciary
        // assignment but still gets the name and address lines.
        if (correspondente_ != "320" || tipo_ == TipoLeiaute::Banco021)
            return;
        const TbsCedente& c = t_.Cedente;
        const TbsEndereco& e = c.Endereco;
        if (tipo_ != TipoLeiaute::SemRegistro)
            linhas_ << u"Titulo cedido fiduciariamente, não pagar diretamente a "_s + q(c.RazaoSocial);
        linhas_ << q(c.RazaoSocial) + u" CNPJ: "_s + q(c.NumeroCPFCGC);
        linhas_ << q(e.Rua) + u", "_s + q(e.Numero) + u" - "_s + q(e.CEP.str()) + u' ' + q(e.Bairro) + u' ' + q(e.Cidade)
                       + u' ' + q(e.Estado.str());
    }

    // ---- step 3 ----
    void tituloRelatorio()
    {
        // The two forms differ only in spacing and in the dash before the bank's name: the other
        // layouts begin with a blank and put two blanks after the document number.
        if (tipo_ == TipoLeiaute::SemRegistro)
            l_.Relatorio.title = u"Cobrança - "_s + q(t_.NumeroDocumento) + u" - "_s + nomeBanco_ + u" - Sacado: "_s
                                 + q(t_.Sacado.Nome);
        else
            l_.Relatorio.title = u" Cobrança - "_s + q(t_.NumeroDocumento) + u"  "_s + nomeBanco_ + u" - Sacado: "_s
                                 + q(t_.Sacado.Nome);
    }

    // ---- element access ----
    report::Element* el(const QString& base, Banda b) { return l_.Procurar(base + sufixo(b)); }

    void texto(const QString& base, Banda b, const QString& valor)
    {
        // A missing element is passed over without an error, so a rule may name elements that only
        // some layouts or bands have. The price is that a misspelt name goes unnoticed and its
        // field keeps the layout's text.
        if (report::Element* e = el(base, b))
            e->text = valor;
    }

    void texto(const char* base, Banda b, const QString& valor) { texto(QString::fromLatin1(base), b, valor); }

    bool corpo(Banda b) const { return b != Banda::Entrega; }

    // ---- the bands ----
    void banda(Banda b)
    {
        // marca has to come before localPagamentoRotulo, which reads the text that marca leaves in
        // txtNomeBanco.
        marca(b);                 // rules 1 and 2
        localPagamentoRotulo(b);  // rule 3
        codigoBanco(b);           // rule 4
        localPagamento(b);        // rule 5
        texto("txtDataVencimento", b, data(t_.DataVencimento)); // rule 6
        nomeCedente(b);           // rule 7
        if (corpo(b))
            enderecoCedente(b);   // rule 8
        texto("txtAgenciaCodigoCedente", b, q(tx_.AgenciaCodigoCedente)); // rule 9
        if (corpo(b))
            rotuloInstrucoes(b);  // rule 10
        datas(b);                 // rule 11
        if (corpo(b) && tipo_ != TipoLeiaute::Banco104 && tipo_ != TipoLeiaute::SemRegistro)
            cip(b);               // rule 12
        texto("txtNossoNumero", b, q(tx_.NossoNumero)); // rule 15
        texto("txtNumeroDocumento", b, q(t_.NumeroDocumento));
        moeda(b);                 // rule 17
        texto("txtValorDocumento", b, valor(t_.ValorDocumento)); // rule 18
        // The delivery receipt is complete after the drawee's name. The rules from here on serve
        // the other three bands, so semRegistro and the ASBACE key never touch it.
        if (b == Banda::Entrega) {
            texto("txtSacadoNome", b, q(t_.Sacado.Nome).toUpper());
            return;
        }
        especieAceite(b);         // rules 13 and 14
        texto("txtUsoBanco", b, q(tx_.UsoBanco)); // rule 15
        carteira(b);              // rule 16
        texto("txtInstrucoes", b, linhas_.join(u'\n')); // rule 19
        valores(b);               // rule 20
        sacado(b);                // rule 21
        texto("txtCodigoBaixa", b, codigoBaixa()); // rule 22
        if (b != Banda::Ficha)
            avalista(b);          // rule 23
        if (b == Banda::Compensacao)
            barras();             // rule 24
        if (b == Banda::Recibo)
            cabecalhoRecibo();    // rule 25
        if (tipo_ == TipoLeiaute::SemRegistro)
            semRegistro(b);
        if (tipo_ == TipoLeiaute::Banco021 && (b != Banda::Ficha || t_.ImprimeFichaRegistro == tSim)) {
            const QString chave = u"CHAVE ASBACE: "_s + q(t_.ChaveASBACE);
            // These names carry their own number, so they go in with the empty suffix of
            // Banda::Recibo; with Banda::Ficha the search would be for "txtChaveASBACE22".
            texto(b == Banda::Recibo ? u"txtChaveASBACE1"_s : b == Banda::Ficha ? u"txtChaveASBACE2"_s : u"txtChaveASBACE3"_s,
                  Banda::Recibo, chave);
        }
    }

    int indiceBanda(Banda b) const { return static_cast<int>(b); }

    // Shows a logo when the installation has its picture; false when it has none.
    bool mostrarLogo(const QString& nome, const char* banco)
    {
        // A missing element and a missing picture give the same answer, and in both cases nothing
        // is changed, so the caller can leave the bank's name standing in place of the logo.
        report::Element* e = l_.Procurar(nome);
        if (!e)
            return false;
        const QImage img = LogoDoBanco(banco);
        if (img.isNull())
            return false;
        e->picture = img;
        e->visible = true;
        return true;
    }

    void marca(Banda b)
    {
        // The name element also serves to find the band: without it neither the logos are emptied
        // nor a new one is shown.
        report::Element* nome = el(u"txtNomeBanco"_s, b);
        const QString suf = sufixo(b);
        // every logo of the band is emptied first
        if (report::Band* banda = nome ? l_.BandaDe(nome->name) : nullptr)
            for (report::Element& e : banda->elements)
                if (e.kind == report::Element::Kind::Image) {
                    e.visible = false;
                    e.picture = QImage();
                }
        if (!nome)
            return;
        // The name is written before any logo is tried, so it is already in place when mostrarLogo
        // returns false; it is cleared only after a logo has really been shown.
        nome->text = nomeBanco_;
        nome->visible = true;
        if (tipo_ == TipoLeiaute::Banco021 || tipo_ == TipoLeiaute::Banco104) {
            // These two layouts each belong to one bank, so the logo's code comes from the layout
            // kind and not from the title's account.
            const char* banco = tipo_ == TipoLeiaute::Banco021 ? "021" : "104";
            QString logo;
            if (tipo_ == TipoLeiaute::Banco021) {
                const char* nomes[] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2",
                                       "imgNomeBancoBanestes3"};
                logo = QString::fromLatin1(nomes[indiceBanda(b)]);
            } else {
                const char* nomes[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
                logo = QString::fromLatin1(nomes[indiceBanda(b)]);
            }
            if (mostrarLogo(logo, banco))
                nome->text.clear();
            return;
        }
        const std::string& c = codigo_banco_;
        for (const LogosDoBanco& lb : LogosGenericos()) {
            if (c != lb.banco)
                continue;
            const char* logo = lb.nomes[indiceBanda(b)];
            // No picture (or no element, as the delivery receipt of 707 and 224): the name stays.
            if (!*logo || !mostrarLogo(QString::fromLatin1(logo), lb.banco))
                return;
            // Banks 399 and 356 show their name beside the logo; for the other banks of the table
            // the logo replaces it.
            if (!umDe(c, {"399", "356"}))
                nome->text.clear();
            return;
        }
        // Only a bank without a row in LogosGenericos gets this far, since the loop returns at the
        // first match. Its printed name is 8 points for bank 004 and 10 for the rest.
        nome->style.font.setPointSizeF(c == "004" ? 8 : 10);
    }

    void localPagamentoRotulo(Banda b)
    {
        // Layout 021 keeps the label it was built with.
        if (tipo_ == TipoLeiaute::Banco021)
            return;
        QString t;
        const std::string& c = codigo_banco_;
        if (tipo_ == TipoLeiaute::Banco104)
            t = u"Local de Pagamento"_s;
        else if (c == "341")
            t = u"Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"_s;
        else if (c == "399")
            t = u"Local de Pagamento (Pagar preferencialmente em agência do HSBC)"_s;
        else if (c == "409")
            t = u"Local de Pagamento:   Até o vencimento pagável em qualquer Banco."_s;
        else if (umDe(c, {"001", "329"}) || (c == "237" && umDe(correspondente_, {"229", "707"})))
            t = u"Local de Pagamento"_s;
        else {
            const report::Element* nome = el(u"txtNomeBanco"_s, b);
            t = u"Local de Pagamento (Pagável preferencialmente em qualquer Agência "_s + (nome ? nome->text : QString())
                + u')';
        }
        texto("lblLocalPagamento", b, t);
    }

    void codigoBanco(Banda b)
    {
        const TbsBanco& banco = t_.Cedente.ContaBancaria.Banco;
        QString t = q(banco.Codigo()) + u'-' + q(banco.Digito());
        // The default joins the bank's code and digit. In the generic layout the cases below put a
        // fixed text in its place; for bank 237 it depends on the correspondent, 237-2 with 229
        // and 237-4 with 707, and any other correspondent leaves the default.
        if (tipo_ == TipoLeiaute::Generico) {
            const std::string& c = codigo_banco_;
            if (c == "237" && correspondente_ == "229")
                t = u"237-2"_s;
            else if (c == "094")
                t = u"094-1"_s;
            else if (c == "748")
                t = u"748-X"_s;
            else if (c == "237" && correspondente_ == "707")
                t = u"237-4"_s;
            else if (c == "329")
                t = u"329-8"_s;
        }
        texto("txtCodigoBanco", b, t);
    }

    void localPagamento(Banda b)
    {
        report::Element* e = el(u"txtLocalPagamento"_s, b);
        if (!e)
            return;
        // Bank 409 prints the place of payment as it was entered, the others in capitals.
        const bool manter = tipo_ == TipoLeiaute::Generico && codigo_banco_ == "409";
        e->text = manter ? q(t_.LocalPagamento) : q(t_.LocalPagamento).toUpper();
        if (corpo(b) && (tipo_ == TipoLeiaute::Generico || tipo_ == TipoLeiaute::Banco021))
            e->style.font.setPointSizeF(tipo_ == TipoLeiaute::Generico && codigo_banco_ == "001" ? 7 : 8);
    }

    void nomeCedente(Banda b)
    {
        const TbsCedente& c = t_.Cedente;
        const QString nome = q(c.Nome).toUpper();
        QString t = nome;
        // The first case that fits decides. Correspondent 707 therefore wins over the CNPJ suffix,
        // and layout 021 shows the bare name everywhere except on the registration form, where the
        // later cases still apply.
        const bool somenteNome = tipo_ == TipoLeiaute::Banco021 && b != Banda::Ficha;
        if (somenteNome)
            t = nome;
        else if (correspondente_ == "707")
            t = nome + u" / BANCO DAYCOVAL S.A"_s;
        else if (b != Banda::Entrega && !c.NumeroCPFCGC.empty()
                 && (correspondente_ == "637" || tipo_ == TipoLeiaute::SemRegistro))
            t = nome + u"      CNPJ: "_s + q(c.NumeroCPFCGC);
        texto("txtNomeCedente", b, t);
    }

    void enderecoCedente(Banda b)
    {
        if (tipo_ == TipoLeiaute::SemRegistro)
            return;
        report::Element* nome = el(u"txtNomeCedente"_s, b);
        report::Element* end = el(u"txtEnderecoCedente"_s, b);
        report::Element* rot = el(u"lblNomeCedente"_s, b);
        if (!nome || !end || !rot)
            return;
        // An assignor without an address gets the name at the left edge and lower down, in the
        // place of the hidden address line. The compensation band of layout 021 is laid out this
        // way even when there is an address.
        bool com = !t_.Cedente.EnderecoCedente.empty();
        if (tipo_ == TipoLeiaute::Banco021 && b == Banda::Compensacao)
            com = false;
        struct Lugar {
            int nome, endereco, rotulo;
        };
        // Tops in layout pixels, one row per band from the payer's receipt on; the first column is
        // for a slip with the address, the second for one without.
        const Lugar lugares[3][2] = {
            {{61, 74, 63}, {71, 74, 61}},
            {{59, 72, 61}, {68, 72, 59}},
            {{63, 76, 65}, {72, 76, 61}},
        };
        // The delivery receipt has no row, hence the minus one, and this method must not be called
        // for it. On the payer's receipt with an address the row is {61, 74, 63}: the name goes to
        // 48 px from the left, 12.7 mm, and 61 px from the top, about 16.1 mm.
        const Lugar& l = lugares[indiceBanda(b) - 1][com ? 0 : 1];
        nome->rectMm.moveTopLeft({PixelsEmMm(com ? 48 : 8), PixelsEmMm(l.nome)});
        end->rectMm.moveTop(PixelsEmMm(l.endereco));
        rot->rectMm.moveTop(PixelsEmMm(l.rotulo));
        if (com) {
            end->text = q(t_.Cedente.EnderecoCedente);
            end->visible = true;
        } else {
            end->text.clear();
            end->visible = false;
            // Kept as the last step because it moves elements inside the band, after which nome,
            // end and rot may no longer be used.
            l_.EnviarParaTras(end->name);
        }
    }

    void rotuloInstrucoes(Banda b)
    {
        // Only the exact text "S" names the guarantor as responsible; any other value, an empty
        // one included, names the beneficiary.
        const bool avalista = t_.Cedente.ContaBancaria.BoletoResponsabilidade == "S";
        QString t;
        if (tipo_ == TipoLeiaute::Banco104) {
            if (avalista)
                t = b == Banda::Ficha ? u"Instruções (Texto de Responsabilidade do Sacador/Avalista.)"_s
                                      : u"Instruções (Texto de Responsabilidade do Sacador/Avalista)"_s;
            else
                t = u"Instruções (Texto de Responsabilidade do Beneficiário)"_s;
        } else if (avalista)
            t = u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"_s;
        else
            t = u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"_s;
        texto("lblInstrucoes", b, t);
    }

    void datas(Banda b)
    {
        texto("txtDataDocumento", b, data(t_.DataDocumento));
        const bool vazio = tipo_ == TipoLeiaute::SemRegistro && corpo(b);
        // The processing date is the day of the filling and not a field of the title, so the same
        // title prepared on another day shows another date. The unregistered layout leaves it
        // blank outside the delivery receipt.
        texto("txtDataProcessamento", b, vazio ? QString() : data(Hoje()));
    }

    void cip(Banda b)
    {
        // The three names do not share one spelling, so they are written out in full instead of
        // being built from a suffix.
        texto(b == Banda::Recibo ? u"txtCIP"_s : b == Banda::Ficha ? u"txtCip2"_s : u"txtCIP3"_s, Banda::Recibo, cip_);
    }

    void especieAceite(Banda b)
    {
        if (tipo_ == TipoLeiaute::SemRegistro) {
            texto("txtEspecieDocumento", b, {});
            texto("txtAceite", b, {});
            return;
        }
        const bool pd = tipo_ == TipoLeiaute::Generico && codigo_banco_ == "399";
        texto("txtEspecieDocumento", b, pd ? u"PD"_s : q(tx_.EspecieDocumento));
        texto("txtAceite", b, t_.AceiteDocumento == adSim ? u"S"_s : u"N"_s);
    }

    bool itauNaoRegistrado() const
    {
        // An unregistered title of bank 341 leaves the carteira and the amount fields blank;
        // carteira and valores both ask here so that they agree.
        return tipo_ == TipoLeiaute::Generico && codigo_banco_ == "341" && t_.CobrancaRegistrada == 0;
    }

    void carteira(Banda b)
    {
        QString t = q(tx_.Carteira);
        if (tipo_ == TipoLeiaute::Generico) {
            // The comparison uses the carteira as the bank's formatter left it, not the one stored
            // in the title.
            if (itauNaoRegistrado())
                t.clear();
            else if (codigo_banco_ == "033" && tx_.Carteira == "101")
                t = u"RCR"_s;
        }
        texto("txtCarteira", b, t);
    }

    void moeda(Banda b)
    {
        const bool real = tipo_ == TipoLeiaute::SemRegistro || (tipo_ == TipoLeiaute::Generico && codigo_banco_ == "399");
        texto("txtEspecieMoeda", b, real ? u"REAL"_s : u"R$"_s);
        texto("txtQuantidadeMoeda", b, {});
        texto("txtValorMoeda", b, {});
    }

    void valores(Banda b)
    {
        texto("txtValorDescontoAbatimentoB", b, {});
        texto("txtValorMoraMulta", b, {});
        if (itauNaoRegistrado()) {
            // The two labels are emptied along with the amounts, and the other path does not write
            // them back. A layout filled this way cannot serve a later title that needs them, so
            // each title should get a fresh one.
            for (const char* n : {"txtValorDescontoAbatimento", "txtValorCobrado", "txtValorMoraMultaB",
                                  "lblOutrasDeducoes", "lblOutrosAcrescimos"})
                texto(n, b, {});
            return;
        }
        // Zero and negative amounts leave the field blank instead of printing "0,00".
        auto positivo = [](const base::Money& m) { return m.units() > 0 ? valor(m) : QString(); };
        texto("txtValorDescontoAbatimento", b, positivo(t_.DescontoAbatimento));
        texto("txtValorCobrado", b, positivo(t_.ValorCobrado));
        texto("txtValorMoraMultaB", b, positivo(t_.ValorOutrosCreditos));
    }

    void sacado(Banda b)
    {
        const TbsPessoa& p = t_.Sacado;
        const TbsEndereco& e = p.Endereco;
        texto("txtSacadoNome", b, q(p.Nome).toUpper());
        texto("txtSacadoCPFCGC", b, documento(p));
        texto("txtSacadoRuaNumeroComplemento", b,
              (q(e.Rua) + u", "_s + q(e.Numero) + u"   "_s + q(e.Complemento)).toUpper());
        texto("txtSacadoCEPBairroCidadeEstado", b,
              (q(FormatarMascara("00000-000;0; ", e.CEP.str())) + u"    "_s + q(e.Bairro) + u"    "_s + q(e.Cidade)
               + u"    "_s + q(e.Estado.str()))
                  .toUpper());
    }

    QString codigoBaixa() const
    {
        // The generic half of this condition matters only when the caller picks the layout itself,
        // because EscolherLeiaute sends unregistered titles of bank 399 to the unregistered
        // layout.
        if (tipo_ == TipoLeiaute::SemRegistro || (tipo_ == TipoLeiaute::Generico && codigo_banco_ == "399"
                                                  && t_.CobrancaRegistrada == 0))
            return {};
        return q(tx_.NossoNumero);
    }

    void avalista(Banda b)
    {
        const TbsPessoa& a = t_.SacadoAvalista;
        // The name alone decides: a guarantor with a document but no name is not printed, and the
        // label goes as well.
        if (a.Nome.empty()) {
            texto("lblSacadoAvalista", b, {});
            texto("txtSacadoAvalistaNome", b, {});
            texto("txtSacadoAvalistaCPFCGC", b, {});
            return;
        }
        texto("txtSacadoAvalistaNome", b, q(a.Nome).toUpper());
        texto("txtSacadoAvalistaCPFCGC", b, documento(a));
    }

    const TbsCobCodBar& codigo()
    {
        // Computed at the first request and then kept, so the digitable line on the receipt and
        // the bars below come from the same code. The reference stays good as long as this object
        // lives, since the value is not replaced afterwards.
        if (!codigo_)
            codigo_ = t_.CodigoBarra();
        return *codigo_;
    }

    void barras()
    {
        const TbsCobCodBar& c = codigo();
        texto("txtLinhaDigitavel3", Banda::Recibo, q(c.LinhaDigitavel()));
        // Only the code's text is stored here; the layout's bandDetalheBeforePrint turns it into
        // bars when the band is printed.
        texto("imgCodigoBarras3", Banda::Recibo, q(c.Codigo));
    }

    void cabecalhoRecibo()
    {
        if (tipo_ == TipoLeiaute::SemRegistro)
            return;
        if (tipo_ == TipoLeiaute::Banco104) {
            texto("txtLinhaDigitavel4", Banda::Recibo, q(codigo().LinhaDigitavel()));
            return;
        }
        report::Element* linha = l_.Procurar(u"txtLinhaDigitavel"_s);
        report::Element* sacado = l_.Procurar(u"lblReciboSacado"_s);
        report::Element* pagador = l_.Procurar(u"lblReciboPagador"_s);
        if (!linha || !sacado || !pagador)
            return;
        // The receipt's heading shows either the digitable line with the short title or the long
        // title alone. Each branch sets the visibility of all three elements, so the result does
        // not depend on how the layout was built.
        if (t_.Cedente.LinhaDigitavelRecibPagador == "1") {
            linha->text = q(codigo().LinhaDigitavel());
            linha->visible = true;
            pagador->visible = true;
            pagador->text = u"Recibo Pagador"_s;
            sacado->visible = false;
            // the drawing order last: it moves the elements inside their band
            l_.TrazerParaFrente(u"txtLinhaDigitavel"_s);
            l_.EnviarParaTras(u"lblReciboSacado"_s);
        } else {
            linha->text.clear();
            linha->visible = false;
            sacado->visible = true;
            sacado->text = u"Recibo do Pagador"_s;
            pagador->text.clear();
            pagador->visible = false;
            l_.EnviarParaTras(u"txtLinhaDigitavel"_s);
            l_.TrazerParaFrente(u"lblReciboSacado"_s);
        }
    }

    void semRegistro(Banda b)
    {
        texto("txtParcela", b, q(t_.Parcela));
        // The instalment goes on each of the three body bands, the assignor's address on the
        // payer's receipt only.
        if (b != Banda::Recibo)
            return;
        const TbsEndereco& e = t_.Cedente.Endereco;
        texto("txtCedenteRuaNumeroComplementoBairro", b,
              q(e.Rua) + u", "_s + q(e.Numero) + u"   "_s + q(e.Complemento) + u"    "_s + q(e.Bairro));
        texto("txtCedenteCEPEstado", b,
              q(FormatarMascara("00000-000;0; ", e.CEP.str())) + u"    "_s + q(e.Cidade) + u"    "_s + q(e.Estado.str()));
    }

    TbsTitulo& t_;
    TBoleto& l_;
    TipoLeiaute tipo_;
    // From here to nomeBanco_ the fields are set by textos and only read afterwards.
    std::string codigo_banco_;
    std::string correspondente_;
    TextosBoleto tx_;
    QString cip_;
    QString nomeBanco_;
    QStringList linhas_;
    // Empty until the first use, except in layout 021, where preencher fills it before the first
    // band.
    std::optional<TbsCobCodBar> codigo_;
};

} // namespace

TipoLeiaute EscolherLeiaute(const TbsTitulo& titulo)
{
    const std::string& c = titulo.Cedente.ContaBancaria.Banco.Codigo();
    // Bank 399 has its own layout only for unregistered collection; its registered titles fall
    // through to the generic one.
    if (c == "399" && titulo.CobrancaRegistrada == 0)
        return TipoLeiaute::SemRegistro;
    if (c == "104")
        return TipoLeiaute::Banco104;
    if (c == "021")
        return TipoLeiaute::Banco021;
    return TipoLeiaute::Generico;
}

// Accepts a layout of any kind: the rules follow leiaute.tipo(), not the title's bank. The three
// functions below do the same work and only narrow the type a caller may pass.
void PrepararBoleto(TbsTitulo& titulo, TBoleto& leiaute)
{
    Preenchedor(titulo, leiaute).preencher();
}

void PrepararBoleto021(TbsTitulo& titulo, TBoleto021& leiaute)
{
    Preenchedor(titulo, leiaute).preencher();
}

void PrepararBoleto104(TbsTitulo& titulo, TBoleto104& leiaute)
{
    Preenchedor(titulo, leiaute).preencher();
}

void PrepararBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& leiaute)
{
    Preenchedor(titulo, leiaute).preencher();
}

std::unique_ptr<TBoleto> CriarBoletoPreenchido(TbsTitulo& titulo)
{
    const TipoLeiaute tipo = EscolherLeiaute(titulo);
    std::unique_ptr<TBoleto> l = CriarLeiaute(tipo);
    // The casts rely on CriarLeiaute returning the class that belongs to tipo, so a new layout
    // kind needs its case here as well as there.
    switch (tipo) {
    case TipoLeiaute::Banco021: PrepararBoleto021(titulo, static_cast<TBoleto021&>(*l)); break;
    case TipoLeiaute::Banco104: PrepararBoleto104(titulo, static_cast<TBoleto104&>(*l)); break;
    case TipoLeiaute::SemRegistro: PrepararBoletoSemRegistro(titulo, static_cast<TBoletoSemRegistro&>(*l)); break;
    case TipoLeiaute::Generico: PrepararBoleto(titulo, *l); break;
    }
    return l;
}

std::vector<std::string> LinhasInstrucao(TBoleto& leiaute)
{
    std::vector<std::string> out;
    const report::Element* memo = leiaute.Procurar(QStringLiteral("txtInstrucoes"));
    // Splitting an empty text would yield one empty line, so it is answered with an empty list
    // first. The lines come from the payer's receipt, and an instruction that contains a line
    // break counts as several.
    if (!memo || memo->text.isEmpty())
        return out;
    for (const QString& l : memo->text.split(u'\n'))
        out.push_back(s(l));
    return out;
}

} // namespace bankslip
