/*
 * Turns query rows into a report with one section per title. daLinha finds the columns by name and
 * deValores makes a row of their values; the constructor then groups the rows. monta copies them
 * into a memory source and prerenders it with definicao, whose fields bear the names given by
 * colunas(). oferece shows the result of monta in a preview, while imprime writes the rows
 * directly, without any layout.
 */
#include "efd/report/RB_Inscricao.h"

#include "framework/Preview.h"
#include "report/Element.h"
#include "report/MemoryDataSource.h"
#include "report/Prerenderer.h"
#include "ui/Dialogs.h"

#include "base/Text.h"

#include <QFont>
#include <QStringList>

#include <map>
#include <stdexcept>

namespace efd {

namespace {

// The content width of an A4 portrait sheet with margins of 6.35 mm.
constexpr double kLargura = 210.0 - 2 * 6.35;

// One printed column, shared by the heading band and the detail band so that both line up.
// Positions are in millimetres with a gap of 1 between columns: CODIGO ends at 34 and NOME starts
// at 35. UF takes what is left, 197.3 - 179 = 18.3.
struct Coluna {
    const char* campo;  // the data source's field of the value
    const char* titulo; // the field of its heading
    double x, largura;
};
// Code, name, detail and state, across the sheet.
constexpr Coluna kColunas[] = {{"CODIGO", "TITULO_CODIGO", 0, 34},
                               {"NOME", "TITULO_NOME", 35, 92},
                               {"DETALHE", "TITULO_DETALHE", 128, 50},
                               {"UF", "TITULO_UF", 179, kLargura - 179}};

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QString texto(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Regroups in two passes and keeps the order inside a title. Titles B, A, B get the places B = 0
// and A = 1, so the rows come out B, B, A. Titles are compared exactly: a difference in case or
// spacing makes another section.
RB_Inscricao::RB_Inscricao(Inconsistencias linhas)
{
    std::map<std::string, std::size_t> ordem; // title -> its place among the titles
    // emplace leaves a known title at its old place, and the size is read before the insertion, so
    // the places run 0, 1, 2 without gaps.
    for (const Inconsistencia& l : linhas)
        ordem.emplace(l.titulo, ordem.size());
    std::vector<Inconsistencias> porTitulo(ordem.size());
    for (Inconsistencia& l : linhas) {
        // The place is looked up before the next line moves the row, and its title with it, away.
        const std::size_t i = ordem.at(l.titulo);
        porTitulo[i].push_back(std::move(l));
    }
    for (Inconsistencias& grupo : porTitulo)
        for (Inconsistencia& l : grupo)
            linhas_.push_back(std::move(l));
}

const std::vector<std::string>& RB_Inscricao::colunas()
{
    // This order is relied on twice more, by the indexes in deValores and by the values given to
    // addRow in monta; change all three together.
    static const std::vector<std::string> nomes = {"TITULO", "TITULO_CODIGO", "TITULO_NOME", "TITULO_DETALHE",
                                                   "TITULO_UF", "CODIGO", "NOME", "DETALHE", "UF", "CONTADOR"};
    return nomes;
}

int RB_Inscricao::coluna(const std::vector<std::string>& nomes, const std::string& nome)
{
    for (std::size_t i = 0; i < nomes.size(); ++i)
        if (base::text::equalsIgnoreCase(nomes[i], nome))
            return static_cast<int>(i);
    throw std::runtime_error("A consulta das inconsistências não tem a coluna " + nome + ".");
}

Inconsistencia RB_Inscricao::deValores(const std::vector<db::Value>& v)
{
    // v must hold ten values in the order of colunas(); the indexes aren't checked.
    const auto t = [&](std::size_t i) { return v[i].isNull() ? std::string() : v[i].toString(); };
    Inconsistencia l;
    l.titulo = t(0);
    l.tituloCodigo = t(1);
    l.tituloNome = t(2);
    l.tituloDetalhe = t(3);
    l.tituloUf = t(4);
    l.codigo = t(5);
    l.nome = t(6);
    l.detalhe = t(7);
    l.uf = t(8);
    // A null count becomes 0, not the member's default of 1, and so adds nothing to the section's
    // sum; a fraction is cut off.
    l.contador = v[9].isNull() ? 0 : static_cast<std::int64_t>(v[9].toDouble());
    return l;
}

const QString& RB_Inscricao::pergunta()
{
    static const QString s = QStringLiteral("O arquivo foi gerado com algumas Inconsistências! Deseja visualizá-las ?");
    return s;
}

const QString& RB_Inscricao::textoRodape()
{
    static const QString s = QStringLiteral("Numero de inconsistências encontradas: ");
    return s;
}

report::ReportDefinition RB_Inscricao::definicao()
{
    using report::Element;
    report::ReportDefinition r;
    r.title = QStringLiteral("Inconsistências");
    r.page = report::PageSetup::a4();
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.printWhenEmpty = false;

    report::Band cabecalho(14);
    cabecalho.name = QStringLiteral("CabecalhoTitulo");
    cabecalho.add(Element::field(QStringLiteral("TITULO"), {0, 1, kLargura, 6}).named(QStringLiteral("ppDBTitulo")).withFont(fonte(10, true)));
    cabecalho.add(Element::line({0, 7.5, kLargura, 0}));
    for (const Coluna& c : kColunas)
        cabecalho.add(Element::field(QString::fromUtf8(c.titulo), {c.x, 8.5, c.largura, 5}).withFont(fonte(8, true)));

    report::Band detalhe(4.5);
    detalhe.name = QStringLiteral("Detalhe");
    for (const Coluna& c : kColunas)
        detalhe.add(Element::field(QString::fromUtf8(c.campo), {c.x, 0, c.largura, 4.5}).withFont(fonte(8)));
    r.detail = detalhe;

    report::Band rodape(8);
    rodape.name = QStringLiteral("RodapeTitulo");
    rodape.add(Element::line({0, 0.5, kLargura, 0}));
    rodape.add(Element::label(textoRodape(), {0, 1.5, 75, 5}).withFont(fonte(8, true)));
    // The box of the sum starts at 75, where the label's box ends, and is aligned left so that the
    // number reads on from the label.
    rodape.add(Element::calculated(Element::Function::Sum, Element::Scope::Group, QStringLiteral("CONTADOR"),
                                   {75, 1.5, 30, 5}, report::FieldFormat::number(0))
                   .named(QStringLiteral("ppDBCalcContador"))
                   .withFont(fonte(8, true))
                   .aligned(Qt::AlignLeft | Qt::AlignVCenter));
    rodape.add(Element::line({0, 7, kLargura, 0}));

    // The constructor has put the rows of a title side by side, so a change of TITULO marks a new
    // section.
    report::Group grupo = report::Group::byField(QStringLiteral("TITULO"));
    grupo.header = cabecalho;
    grupo.footer = rodape;
    grupo.repeatHeaderOnNewPage = true;
    r.groups.push_back(std::move(grupo));
    return r;
}

report::Document RB_Inscricao::monta() const
{
    QStringList campos;
    for (const std::string& c : colunas())
        campos << texto(c);
    report::MemoryDataSource dados(campos);
    dados.reserve(linhas_.size());
    for (const Inconsistencia& l : linhas_)
        dados.addRow({texto(l.titulo), texto(l.tituloCodigo), texto(l.tituloNome), texto(l.tituloDetalhe),
                      texto(l.tituloUf), texto(l.codigo), texto(l.nome), texto(l.detalhe), texto(l.uf),
                      QVariant(static_cast<qlonglong>(l.contador))});
    return report::prerender(definicao(), dados);
}

bool RB_Inscricao::oferece(ui::Dialogs& dialogs) const
{
    // False stands for an empty report as well as for a No; in the first case the question isn't
    // even asked.
    if (linhas_.empty())
        return false;
    if (dialogs.message(ui::MessageKind::Information, pergunta(), ui::MessageButtons::YesNo) != ui::mrYes)
        return false;
    // The preview lives for this showing only; its destructor releases it, also when it fails.
    framework::TF_Preview preview;
    framework::F_Preview = &preview;
    // The pages are built through this callback, after the Yes, so a declined report costs no
    // layout work.
    preview.Execute([this] { return monta(); });
    return true;
}

void RB_Inscricao::imprime(std::ostream& saida) const
{
    if (linhas_.empty())
        return;
    saida << "Inconsistências encontradas (título, código, nome, detalhe, UF, quantidade):\n";
    for (const Inconsistencia& l : linhas_)
        saida << l.titulo << '\t' << l.codigo << '\t' << l.nome << '\t' << l.detalhe << '\t' << l.uf << '\t'
              << l.contador << '\n';
}

} // namespace efd
