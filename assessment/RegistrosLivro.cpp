/*
 * Lays out the ICMS, IPI, ICMS ST and DIFAL registers as printable documents and joins them into
 * one book. Each register is flattened into rows of a single in-memory source, and a flag set on
 * each row picks the band that prints it. montaRegistros chooses the registers and hands each to
 * imprime, which fills the rows, builds the layout, runs it into pages and only then writes the
 * book and sheet numbers on them. The tax figures arrive ready; the CFOP totals are the only sums
 * made here. One numbering sequence passes through the registers in turn, so their order matters.
 */
#include "assessment/RegistrosLivro.h"

#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "report/ReportDefinition.h"

#include <QDateTime>

namespace assessment {
namespace {

using base::Money;
using report::Band;
using report::Element;
using report::FieldFormat;

// Also the number of H and V fields in the source, so a register with more columns than this would
// need it raised first.
constexpr int kColunas = 8;       // amount columns of a CFOP line (the ICMS register uses all)
// The other widths and positions are in millimetres too: A4 is 297 wide, less 10 on each side.
constexpr double kLargura = 277;  // A4 landscape inside 10 mm margins
constexpr double kCfop = 17;      // the CFOP column

// The kinds of line of a register's body, each the print-when field of its band.
const QString kSecao = QStringLiteral("K_SECAO");
const QString kCabCfop = QStringLiteral("K_CABCFOP");
const QString kCfopLinha = QStringLiteral("K_CFOP");
const QString kTotalCfop = QStringLiteral("K_TOTALCFOP");
const QString kGrupo = QStringLiteral("K_GRUPO_APURACAO");
const QString kLinha = QStringLiteral("K_LINHA");
const QString kLinhaTotal = QStringLiteral("K_LINHA_TOTAL");
const QString kCabAjuste = QStringLiteral("K_CABAJUSTE");
const QString kAjuste = QStringLiteral("K_AJUSTE");
const QString kTotalAjuste = QStringLiteral("K_TOTALAJUSTE");

// Field names count from 1 while the loops count from 0, so callers pass i + 1: the first column
// title is H1 and its amount V1.
QString h(int i) { return QStringLiteral("H%1").arg(i); }
QString v(int i) { return QStringLiteral("V%1").arg(i); }

// Field order of the source. GRUPO, TITULO and ORIGEM must stay first, because Linhas::add writes
// them by position; the rest are found by name and may move. There are 33 fields: 3 of the group,
// 10 line kinds, 4 texts and values, 8 titles and 8 amounts.
QStringList campos()
{
    QStringList c = {QStringLiteral("GRUPO"), QStringLiteral("TITULO"), QStringLiteral("ORIGEM"), kSecao, kCabCfop,
                     kCfopLinha, kTotalCfop, kGrupo, kLinha, kLinhaTotal, kCabAjuste, kAjuste, kTotalAjuste,
                     QStringLiteral("TEXTO"), QStringLiteral("CODIGO"), QStringLiteral("FUNDAMENTO"),
                     QStringLiteral("VALOR")};
    for (int i = 1; i <= kColunas; ++i)
        c << h(i);
    for (int i = 1; i <= kColunas; ++i)
        c << v(i);
    return c;
}

// One line of a register's body, written into the source in the order of campos().
class Linhas {
public:
    // Both members are built from campos(), so an index found in nomes_ is also the column's
    // position in a row of fonte_.
    Linhas() : fonte_(campos()), nomes_(campos()) {}

    // Sets the values that add copies into each row written afterwards, until the next call. It
    // has to come before the first line of a register, or those rows would carry group 0 and an
    // empty title.
    void grupo(int g, const QString& titulo, const QString& origem)
    {
        grupo_ = g;
        titulo_ = titulo;
        origem_ = origem;
    }
    void secao(const QString& texto) { add(kSecao, {{QStringLiteral("TEXTO"), texto}}); }
    // Titles travel as data in H1, H2 and so on, so one heading band serves registers with
    // different columns. At most kColunas titles fit.
    void cabecalhoCfop(const std::vector<QString>& colunas)
    {
        std::vector<std::pair<QString, QVariant>> vs;
        for (size_t i = 0; i < colunas.size(); ++i)
            vs.emplace_back(h(static_cast<int>(i) + 1), colunas[i]);
        add(kCabCfop, vs);
    }
    // kind is kCfopLinha or kTotalCfop: both fill the same TEXTO and V fields and differ just in
    // the band that prints them. Amounts become double at this point, for display, after the sums
    // have been made in Money.
    void cfop(const QString& kind, const QString& texto, const std::vector<Money>& valores)
    {
        std::vector<std::pair<QString, QVariant>> vs = {{QStringLiteral("TEXTO"), texto}};
        for (size_t i = 0; i < valores.size(); ++i)
            vs.emplace_back(v(static_cast<int>(i) + 1), valores[i].toDouble());
        add(kind, vs);
    }
    void grupoApuracao(const QString& texto) { add(kGrupo, {{QStringLiteral("TEXTO"), texto}}); }
    // The total flag changes the kind of row, and with it the band, which shows the same three
    // fields in bold.
    void linha(const QString& codigo, const QString& texto, Money valor, bool total = false)
    {
        add(total ? kLinhaTotal : kLinha, {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("TEXTO"), texto},
                                           {QStringLiteral("VALOR"), valor.toDouble()}});
    }
    void cabecalhoAjuste() { add(kCabAjuste, {}); }
    void ajuste(const AjusteLivro& a)
    {
        add(kAjuste, {{QStringLiteral("CODIGO"), a.subitem}, {QStringLiteral("TEXTO"), a.descricao},
                      {QStringLiteral("FUNDAMENTO"), a.fundamentoLegal}, {QStringLiteral("VALOR"), a.valor.toDouble()}});
    }
    void totalAjuste(Money total)
    {
        add(kTotalAjuste, {{QStringLiteral("TEXTO"), QStringLiteral("Total")}, {QStringLiteral("VALOR"), total.toDouble()}});
    }

    // Hands out a reference, so this object must outlive the layout run that reads from it.
    report::MemoryDataSource& fonte() { return fonte_; }

private:
    // Writes one row with a single kind field set to 1; the other kind fields stay null, which
    // keeps their bands from printing. For secao("ENTRADAS") that is K_SECAO = 1 at index 3 and
    // TEXTO at index 13, next to the three group values. kind and each name must be in campos():
    // indexOf gives -1 for an unknown one, and the cast turns that into an index far outside the
    // row.
    void add(const QString& kind, const std::vector<std::pair<QString, QVariant>>& valores)
    {
        std::vector<QVariant> row(static_cast<size_t>(nomes_.size()));
        row[0] = grupo_;
        row[1] = titulo_;
        row[2] = origem_;
        row[static_cast<size_t>(nomes_.indexOf(kind))] = 1;
        for (const auto& [nome, valor] : valores)
            row[static_cast<size_t>(nomes_.indexOf(nome))] = valor;
        // The row is moved into the source, so it must not be used after this call.
        fonte_.addRow(std::move(row));
    }

    report::MemoryDataSource fonte_;
    QStringList nomes_;
    int grupo_ = 0;
    QString titulo_;
    QString origem_;
};

QFont fonte(double pt, bool negrito = false)
{
    return report::ElementStyle::makeFont(pt, negrito);
}

// Built on the first call and shared by all the amount fields afterwards.
const FieldFormat& valor()
{
    static const FieldFormat f = FieldFormat::mask("#,0.00");
    return f;
}

// condicao is the name of a kind field; the band prints for the rows in which Linhas::add set that
// field.
Band banda(const QString& nome, double altura, const QString& condicao)
{
    Band b(altura);
    b.name = nome;
    b.printWhenField = condicao;
    return b;
}

Element rotulo(const QString& texto, QRectF r, bool negrito = false, double pt = 8)
{
    return Element::label(texto, r).withFont(fonte(pt, negrito));
}

Element campo(const QString& nome, QRectF r, bool negrito = false, double pt = 8)
{
    return Element::field(nome, r).withFont(fonte(pt, negrito));
}

Element numero(const QString& nome, QRectF r, bool negrito = false)
{
    return Element::field(nome, r, valor()).withFont(fonte(8, negrito)).aligned(Qt::AlignRight | Qt::AlignVCenter);
}

// Header of every page. TITULO and ORIGEM are fields read from the rows, as they differ between
// the groups of one document. The labels with empty text are placeholders found later by name:
// company, CNPJ and state registration are filled in by definicao, book and sheet by imprime once
// the pages exist.
Band cabecalhoPagina(TipoRegistro tipo, const ImpressaoLivro& imp)
{
    const NomesCabecalho& n = nomesCabecalho(tipo);
    Band b(27);
    b.name = QStringLiteral("Cabecalho");
    b.add(campo(QStringLiteral("TITULO"), {0, 0, kLargura, 7}, true, 12).aligned(Qt::AlignCenter).named(n.titulo));
    b.add(campo(QStringLiteral("ORIGEM"), {0, 6, kLargura, 4}, false, 8).aligned(Qt::AlignCenter));
    b.add(rotulo(QStringLiteral("Empresa:"), {0, 10, 22, 4.5}, true));
    b.add(rotulo(QString(), {22, 10, 180, 4.5}).named(QStringLiteral("ppLbl_Empresa")));
    b.add(rotulo(QStringLiteral("CNPJ:"), {0, 14.5, 22, 4.5}, true));
    b.add(rotulo(QString(), {22, 14.5, 50, 4.5}).named(QStringLiteral("ppLbl_Cnpj")));
    b.add(rotulo(QStringLiteral("Inscrição Estadual:"), {75, 14.5, 30, 4.5}, true));
    b.add(rotulo(QString(), {105, 14.5, 60, 4.5}).named(QStringLiteral("ppLbl_Inscricao")));
    b.add(rotulo(QStringLiteral("Período:"), {0, 19, 22, 4.5}, true));
    b.add(rotulo(QStringLiteral("%1 a %2")
                     .arg(QString::fromStdString(imp.dataInicial.toBrDate()), QString::fromStdString(imp.dataFinal.toBrDate())),
                 {22, 19, 50, 4.5})
              .named(QStringLiteral("ppLbl_Periodo")));
    b.add(rotulo(QStringLiteral("Data Impressão:"), {75, 19, 30, 4.5}, true));
    b.add(rotulo(imp.dataImpressao.toString(QStringLiteral("dd/MM/yyyy")), {105, 19, 30, 4.5})
              .named(QStringLiteral("ppLbl_DataImpressao")));
    b.add(rotulo(QStringLiteral("Livro:"), {232, 10, 20, 4.5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter));
    // The name comes from nomesCabecalho, and imprime looks for the same name in the finished
    // pages; the two must keep using one source or the number stays blank.
    b.add(rotulo(QString(), {253, 10, 24, 4.5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter).named(n.livro));
    b.add(rotulo(QStringLiteral("Folha:"), {232, 14.5, 20, 4.5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter));
    b.add(rotulo(QString(), {253, 14.5, 24, 4.5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter).named(n.folha));
    b.add(Element::line({0, 25, kLargura, 0}, 0.3));
    return b;
}

// Builds the page layout for one type of register. Each body band is a sub-detail tied to one kind
// field, so the printed order follows the order of the rows and not the order in which the bands
// are added here.
report::ReportDefinition definicao(TipoRegistro tipo, const ImpressaoLivro& imp, const DadosLivro& dados, int colunas)
{
    report::ReportDefinition def;
    // A type other than the first three falls through to the DIFAL title.
    def.title = tipo == TipoRegistro::Icms    ? QStringLiteral("Registro de Apuração do ICMS")
                : tipo == TipoRegistro::Ipi   ? QStringLiteral("Registro de Apuração do IPI")
                : tipo == TipoRegistro::IcmsSt ? QStringLiteral("Registro de Apuração do ICMS ST")
                                               : QStringLiteral("Registro de Apuração do DIFAL");
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.pageHeader = cabecalhoPagina(tipo, imp);
    def.printWhenEmpty = false;

    // The amount columns share what the CFOP column leaves. With 8 columns each is (277 - 17) / 8
    // = 32.5 wide, so the third starts at 17 + 2 * 32.5 = 82 and the last ends at 277. With no
    // columns the loops below place nothing and the width goes unused.
    const double largura = (kLargura - kCfop) / colunas;
    Band secao = banda(QStringLiteral("Secao"), 9, kSecao);
    secao.add(Element::rect({0, 2.5, kLargura, 5.5}, 0.2, QColor(225, 225, 225)));
    secao.add(campo(QStringLiteral("TEXTO"), {2, 2.5, kLargura - 4, 5.5}, true, 9));
    def.subDetails.push_back(secao);

    Band cab = banda(QStringLiteral("CabecalhoCfop"), 6, kCabCfop);
    cab.add(rotulo(QStringLiteral("CFOP"), {0, 0, kCfop, 5}, true));
    for (int i = 0; i < colunas; ++i)
        cab.add(campo(h(i + 1), {kCfop + i * largura, 0, largura, 5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter));
    cab.add(Element::line({0, 5.5, kLargura, 0}));
    def.subDetails.push_back(cab);

    // The first pass builds the plain line, the second the bold total with a thin rule above its
    // amounts. The total's text box is 60 wide, since its captions are longer than a CFOP code,
    // and so reaches over the first amount column, whose figures are aligned to the right.
    for (bool total : {false, true}) {
        Band l = banda(total ? QStringLiteral("TotalCfop") : QStringLiteral("Cfop"), total ? 5 : 4.5,
                       total ? kTotalCfop : kCfopLinha);
        l.add(campo(QStringLiteral("TEXTO"), {0, 0, total ? 60 : kCfop, 4.5}, total));
        for (int i = 0; i < colunas; ++i)
            l.add(numero(v(i + 1), {kCfop + i * largura, 0, largura, 4.5}, total));
        if (total)
            l.add(Element::line({kCfop, 0, kLargura - kCfop, 0}, 0.1));
        def.subDetails.push_back(l);
    }

    Band grupo = banda(QStringLiteral("GrupoApuracao"), 6, kGrupo);
    grupo.add(campo(QStringLiteral("TEXTO"), {0, 1, 160, 5}, true, 8.5));
    def.subDetails.push_back(grupo);
    for (bool total : {false, true}) {
        Band l = banda(total ? QStringLiteral("LinhaTotal") : QStringLiteral("Linha"), 5, total ? kLinhaTotal : kLinha);
        l.add(campo(QStringLiteral("CODIGO"), {4, 0, 10, 5}, total));
        l.add(campo(QStringLiteral("TEXTO"), {15, 0, 150, 5}, total));
        l.add(numero(QStringLiteral("VALOR"), {170, 0, 45, 5}, total));
        // Runs from 4 to 215, the right edge of the VALOR box (170 + 45), so the rule ties the
        // text to its amount.
        l.add(Element::line({4, 5, 211, 0}, 0.05).colored(QColor(160, 160, 160)));
        def.subDetails.push_back(l);
    }

    Band cabAjuste = banda(QStringLiteral("CabecalhoAjuste"), 6, kCabAjuste);
    cabAjuste.add(rotulo(QStringLiteral("Subitem"), {0, 0, 16, 5}, true));
    cabAjuste.add(rotulo(QStringLiteral("Descrição"), {17, 0, 100, 5}, true));
    cabAjuste.add(rotulo(QStringLiteral("Fundamentação Legal"), {120, 0, 110, 5}, true));
    cabAjuste.add(rotulo(QStringLiteral("Valor"), {232, 0, 45, 5}, true).aligned(Qt::AlignRight | Qt::AlignVCenter));
    cabAjuste.add(Element::line({0, 5.5, kLargura, 0}));
    def.subDetails.push_back(cabAjuste);

    Band ajuste = banda(QStringLiteral("Ajuste"), 4.5, kAjuste);
    // Descriptions and legal grounds vary in length; they are memos in a band that may grow, while
    // code and value keep to one line.
    ajuste.stretch = true;
    ajuste.add(campo(QStringLiteral("CODIGO"), {0, 0, 16, 4.5}));
    ajuste.add(Element::memo(QStringLiteral("TEXTO"), {17, 0, 100, 4.5}).withFont(fonte(8)));
    ajuste.add(Element::memo(QStringLiteral("FUNDAMENTO"), {120, 0, 110, 4.5}).withFont(fonte(8)));
    ajuste.add(numero(QStringLiteral("VALOR"), {232, 0, 45, 4.5}));
    def.subDetails.push_back(ajuste);

    Band totalAjuste = banda(QStringLiteral("TotalAjuste"), 5, kTotalAjuste);
    totalAjuste.add(campo(QStringLiteral("TEXTO"), {17, 0, 100, 5}, true));
    totalAjuste.add(numero(QStringLiteral("VALOR"), {232, 0, 45, 5}, true));
    totalAjuste.add(Element::line({232, 0, 45, 0}, 0.1));
    def.subDetails.push_back(totalAjuste);

    // These two types can bring several registers into one document, each numbered in GRUPO by
    // imprime, and each starts on a new page. ICMS and IPI hold a single register and need no
    // break.
    if (tipo == TipoRegistro::IcmsSt || tipo == TipoRegistro::Difal) {
        report::Group g = report::Group::byField(QStringLiteral("GRUPO"));
        g.startOnNewPage = true;
        def.groups.push_back(std::move(g));
    }
    // Must come after the page header is in place, since the texts go to labels already in the
    // definition, found by name.
    def.setText(QStringLiteral("ppLbl_Empresa"), dados.razaoSocial);
    def.setText(QStringLiteral("ppLbl_Cnpj"), dados.cnpj);
    def.setText(QStringLiteral("ppLbl_Inscricao"), dados.inscricaoEstadual);
    return def;
}

// Entries or exits per CFOP, with the totals of the CFOPs of the state, of other states, of
// abroad (first digit 1/5, 2/6, 3/7) and of all.
void cfops(Linhas& l, const QString& titulo, const std::vector<LinhaCfop>& linhas, int colunas,
           const std::vector<QString>& cabecalho)
{
    // Heading, column titles and the four total lines are written even when there are no CFOP
    // lines.
    l.secao(titulo);
    l.cabecalhoCfop(cabecalho);
    // One row of sums for each origin: 0 for the state, 1 for other states, 2 for abroad.
    std::vector<std::vector<Money>> classes(3, std::vector<Money>(static_cast<size_t>(colunas)));
    std::vector<Money> total(static_cast<size_t>(colunas));
    for (const LinhaCfop& c : linhas) {
        l.cfop(kCfopLinha, c.cfop, c.valores);
        const QChar primeiro = c.cfop.isEmpty() ? QChar() : c.cfop.front();
        // "1102" and "5102" fall in class 0, "6101" in class 1, "3102" in class 2. An empty code
        // or another first digit gives -1: its amounts enter the overall total but none of the
        // three classes, so the total can then exceed their sum.
        const int classe = primeiro == u'1' || primeiro == u'5' ? 0 : primeiro == u'2' || primeiro == u'6' ? 1 : primeiro == u'3' || primeiro == u'7' ? 2 : -1;
        // Stops at the shorter of the two lists: a line with fewer amounts than columns adds what
        // it has, and amounts beyond the column count are not summed.
        for (size_t i = 0; i < c.valores.size() && i < total.size(); ++i) {
            total[i] += c.valores[i];
            if (classe >= 0)
                classes[static_cast<size_t>(classe)][i] += c.valores[i];
        }
    }
    l.cfop(kTotalCfop, QStringLiteral("Do Estado"), classes[0]);
    l.cfop(kTotalCfop, QStringLiteral("De Outros Estados"), classes[1]);
    l.cfop(kTotalCfop, QStringLiteral("Do Exterior"), classes[2]);
    l.cfop(kTotalCfop, QStringLiteral("Total"), total);
}

// One adjustment section with its list and total. The total is the figure given by the caller and
// is not added up from the items, so it equals the amount printed in the statement.
void ajustes(Linhas& l, const QString& titulo, const std::vector<AjusteLivro>& itens, Money total)
{
    // The test is on the total and not on the list: items of 50.00 and -50.00 with a total of zero
    // leave the whole section out.
    if (total.isZero())
        return;
    l.secao(titulo);
    l.cabecalhoAjuste();
    for (const AjusteLivro& a : itens)
        l.ajuste(a);
    l.totalAjuste(total);
}

void apuracao(Linhas& l, const Registro& r)
{
    const FigurasRegistro& f = r.figuras;
    const bool porEstado = r.tipo == TipoRegistro::IcmsSt || r.tipo == TipoRegistro::Difal;
    l.secao(QStringLiteral("DEMONSTRATIVO DA APURAÇÃO"));
    l.grupoApuracao(QStringLiteral("DÉBITO DO IMPOSTO"));
    l.linha(QStringLiteral("001"), QStringLiteral("Por saídas com débito do imposto"), f.debito);
    l.linha(QStringLiteral("002"), QStringLiteral("Outros débitos"), f.outrosDebitos);
    l.linha(QStringLiteral("003"), QStringLiteral("Estorno de créditos"), f.estornosCredito);
    l.linha(QStringLiteral("004"), QStringLiteral("Total do débito do imposto"), f.totalDebito, true);
    l.grupoApuracao(QStringLiteral("CRÉDITO DO IMPOSTO"));
    l.linha(QStringLiteral("005"), QStringLiteral("Por entradas com crédito do imposto"), f.credito);
    l.linha(QStringLiteral("006"), QStringLiteral("Outros créditos"), f.outrosCreditos);
    l.linha(QStringLiteral("007"), QStringLiteral("Estorno de débitos"), f.estornosDebito);
    l.linha(QStringLiteral("008"), QStringLiteral("Subtotal"), f.subtotalCredito, true);
    l.linha(QStringLiteral("009"), QStringLiteral("Saldo credor do período anterior"), f.saldoCredorAnterior);
    if (porEstado)
        l.linha(QStringLiteral("   "), QStringLiteral("Devoluções"), f.devolucao);
    l.linha(QStringLiteral("010"), QStringLiteral("Total do crédito do imposto"), f.totalCredito, true);
    l.grupoApuracao(QStringLiteral("APURAÇÃO DOS SALDOS"));
    l.linha(QStringLiteral("011"), QStringLiteral("Saldo devedor (débito menos crédito)"), f.saldoDevedor);
    l.linha(QStringLiteral("012"), QStringLiteral("Deduções"), f.deducoes);
    l.linha(QStringLiteral("013"), QStringLiteral("Imposto a recolher"), f.impostoRecolher, true);
    l.linha(QStringLiteral("014"), QStringLiteral("Saldo credor a transportar para o período seguinte"),
            f.saldoCredorTransportar, true);

    ajustes(l, QStringLiteral("OUTROS DÉBITOS"), r.outrosDebitos, f.outrosDebitos);
    ajustes(l, QStringLiteral("ESTORNO DE CRÉDITOS"), r.estornosCredito, f.estornosCredito);
    ajustes(l, QStringLiteral("OUTROS CRÉDITOS"), r.outrosCreditos, f.outrosCreditos);
    ajustes(l, QStringLiteral("ESTORNO DE DÉBITOS"), r.estornosDebito, f.estornosDebito);
}

void registro(Linhas& l, const Registro& r)
{
    // ICMS ST and DIFAL have no CFOP section and go straight to the statement.
    if (r.tipo == TipoRegistro::Icms || r.tipo == TipoRegistro::Ipi) {
        // imprime sizes the bands from this same list, which keeps the titles, the sums and the
        // printed columns equal in number.
        const auto& cab = colunasCfop(r.tipo);
        const int n = static_cast<int>(cab.size());
        cfops(l, QStringLiteral("ENTRADAS"), r.entradas, n, cab);
        cfops(l, QStringLiteral("SAÍDAS"), r.saidas, n, cab);
    }
    apuracao(l, r);
}

// Subtitle under the register's title. It is empty except for DIFAL, where "F" means the poverty
// fund and any other value the rate difference.
QString origem(const Registro& r)
{
    if (r.tipo != TipoRegistro::Difal)
        return {};
    return r.origem == QStringLiteral("F") ? QStringLiteral("Fundo de Combate à Pobreza (FCP)")
                                           : QStringLiteral("Diferencial de Alíquota");
}

// Prints the registers of one type as one document. The pointers are read only during the call,
// and sequencia is passed by reference to the numbering, so each call works on the state left by
// the one before.
RegistroImpresso imprime(TipoRegistro tipo, const std::vector<const Registro*>& registros, const DadosLivro& dados,
                         const ImpressaoLivro& imp, const ConfiguracaoLivro& config, SequenciaLivro& sequencia)
{
    Linhas linhas;
    int g = 0;
    for (const Registro* r : registros) {
        // Numbers start at 1 and differ for each register, even when two share a title, so the
        // page break on GRUPO always separates them.
        linhas.grupo(++g, r->titulo, origem(*r));
        registro(linhas, *r);
    }
    const int colunas = static_cast<int>(colunasCfop(tipo).size());
    report::ReportDefinition def = definicao(tipo, imp, dados, colunas);
    RegistroImpresso out;
    out.tipo = tipo;
    // The print time is midnight of the date shown in the header. The layout must run before the
    // numbering, because the page count is known only from its result.
    out.documento = report::Prerenderer(def, linhas.fonte()).setPrintTime(QDateTime(imp.dataImpressao, QTime(0, 0))).run();
    out.folhas = numeraRegistro(out.documento.pageCount(), config, sequencia);
    const NomesCabecalho& n = nomesCabecalho(tipo);
    // Writes book and sheet into the placeholders of each finished page. folhas is read with the
    // page's index, so numeraRegistro has to return at least one entry per page.
    for (size_t i = 0; i < out.documento.pages.size(); ++i)
        for (report::Primitive& p : out.documento.pages[i].primitives) {
            if (p.element == n.livro)
                p.text = numeroLivro(out.folhas[i].livro);
            else if (p.element == n.folha)
                p.text = numeroLivro(out.folhas[i].folha);
        }
    return out;
}

} // namespace

// Names of the title, book and sheet elements for each type. The objects are static, so the
// returned reference stays valid for the rest of the program.
const NomesCabecalho& nomesCabecalho(TipoRegistro tipo)
{
    static const NomesCabecalho icms{QStringLiteral("ppLbl_Titulo"), QStringLiteral("ppLbl_Livro"), QStringLiteral("ppLbl_Folha")};
    static const NomesCabecalho ipi{QStringLiteral("ppLbl_TituloIPI"), QStringLiteral("ppLbl_LivroIPI"),
                                    QStringLiteral("ppLbl_FolhaIPI")};
    static const NomesCabecalho st{QStringLiteral("ppl_RegistroApuracaoSt"), QStringLiteral("ppLbl_LivroST"),
                                   QStringLiteral("ppLbl_FolhaST")};
    static const NomesCabecalho difal{QStringLiteral("ppLabelDifal_Titulo"), QStringLiteral("ppTextDifal_livro"),
                                      QStringLiteral("ppTextDifal_folha")};
    switch (tipo) {
    case TipoRegistro::Icms:
        return icms;
    case TipoRegistro::Ipi:
        return ipi;
    case TipoRegistro::IcmsSt:
        return st;
    case TipoRegistro::Difal:
        return difal;
    }
    // Reached only by a value outside the four cases above, which then gets the ICMS names.
    return icms;
}

// Returns one printed document per selected type that has data, so the result may be empty. ICMS
// and IPI depend on temRelatorio, the other two on their lists having entries. The calls run in
// the order ICMS, IPI, ICMS ST, DIFAL, which is also the order in which they reach the numbering;
// swapping them could change the printed numbers.
std::vector<RegistroImpresso> montaRegistros(const DadosLivro& dados, const SelecaoLivro& selecao,
                                             const ImpressaoLivro& impressao, const ConfiguracaoLivro& config,
                                             SequenciaLivro& sequencia)
{
    std::vector<RegistroImpresso> out;
    if (selecao.icms && dados.temRelatorio)
        out.push_back(imprime(TipoRegistro::Icms, {&dados.icms}, dados, impressao, config, sequencia));
    if (selecao.ipi && dados.temRelatorio)
        out.push_back(imprime(TipoRegistro::Ipi, {&dados.ipi}, dados, impressao, config, sequencia));
    // Collects pointers into the caller's own vector without copying the registers; they hold
    // because dados is not changed while imprime runs.
    auto todos = [](const std::vector<Registro>& v) {
        std::vector<const Registro*> p;
        for (const Registro& r : v)
            p.push_back(&r);
        return p;
    };
    if (selecao.st && !dados.st.empty())
        out.push_back(imprime(TipoRegistro::IcmsSt, todos(dados.st), dados, impressao, config, sequencia));
    if (selecao.difal && !dados.difal.empty())
        out.push_back(imprime(TipoRegistro::Difal, todos(dados.difal), dados, impressao, config, sequencia));
    return out;
}

// Joins the documents in the order received. The list is taken by value and its documents are
// moved out, so a caller that still needs them passes a copy. The folhas lists are dropped, as the
// numbers are already in the page texts.
report::Document livroCompleto(std::vector<RegistroImpresso> registros)
{
    std::vector<report::Document> docs;
    for (RegistroImpresso& r : registros)
        docs.push_back(std::move(r.documento));
    report::Document livro = report::Document::join(std::move(docs));
    // Set on the joined document, so that the book carries its own title and not that of one
    // register.
    livro.title = QStringLiteral("Apuração ICMS/IPI");
    return livro;
}

} // namespace assessment
